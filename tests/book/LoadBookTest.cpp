/*
 * Runs LoadBook against a fake host and checks what a load leaves behind: the progress painted on
 * the canvas, the chunk boxes, the line and page index, and the state after a failure. Tests write
 * a book with a chosen encoding and line breaks, load it with a small piece size so that it falls
 * into several chunks, then read the boxes back. The app state and the fake host are shared by all
 * loads within one test, so loops reset what an earlier case changed. The second half makes the
 * boxes drop their text and checks that it returns from the file or from TextChunks.
 */
#include "book/LoadBook.h"
#include "book/CleanText.h"
#include "book/Encoding.h"
#include "book/LineBreaks.h"
#include "host/text/GbkCodec.h"
#include "host/text/TextOps.h"

#include "pages/PagePainter.h"
#include "tests/book/BookFixture.h"
#include "tests/support/EncodeText.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace tav {
namespace {

using test::BookFixture;
using test::numberedLines;
using Kind = DrawCall::Kind;

struct Loading : BookFixture {};

TEST_F(Loading, WritesItsProgressAndTakesTheBookOn) {
    const std::string path = dir.path() + "/小说.txt";
    dir.write("小说.txt", numberedLines("line", 50));
    // The fake clock moves only here, 100 ms for each run of pending events. The elapsed time in
    // the last progress text can therefore be worked out from the number of runs.
    host.onPendingEvents([&] { host.advance(100); });
    // Set to true beforehand, so that the check for false at the end proves that the load itself
    // resets it.
    app.state.ListShowsHistory = true;

    ASSERT_TRUE(LoadBook(app, path, 128));

    const std::vector<DrawCall>& calls = host.fakeCanvas().calls();
    // An assertion that stops the test, because front() on an empty vector is undefined.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().kind, Kind::Clear);
    EXPECT_EQ(
        std::count_if(calls.begin(), calls.end(), [](const DrawCall& c) { return c.kind == Kind::Line; }), 6)
        << "the corner mark";
    const std::vector<DrawCall> texts = host.fakeCanvas().texts();
    // Must stop the test on a mismatch: the loop below indexes the five expected entries by
    // texts.size(), and a sixth text would read past their end.
    ASSERT_EQ(texts.size(), 5u);
    const FontDesc canvasFont{.size = 9, .face = "宋体"};
    // Seven runs of events, for example, would be 7 * 0.1 = 0.7 seconds. The number is read after
    // the load, when no more runs can be added to it.
    const double seconds = host.pendingEventRuns() * 0.1;
    const struct {
        int x, y;
        std::string text;
    } expected[] = {
        {24, 6, "小说"},
        {20, 32, "小说加载中,请耐心等候..."},
        {20, 72, "小说加载50%..."},
        {20, 112, "小说加载80%..."},
        {20, 162, "小说加载完成...耗时" + NumberText(seconds) + "s"},
    };
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(texts[i].x, expected[i].x);
        EXPECT_EQ(texts[i].y, expected[i].y);
        EXPECT_EQ(texts[i].text, expected[i].text);
        // The title in the present font at 10 points, the rest in CanvasFont.
        EXPECT_EQ(texts[i].font.size, i == 0 ? 10 : canvasFont.size);
        if (i > 0) {
            EXPECT_EQ(texts[i].font.face, canvasFont.face);
        }
    }

    const AppState& s = app.state;
    EXPECT_EQ(host.title(), "小说");
    EXPECT_EQ(s.CurrentPage, 1);
    EXPECT_EQ(s.LoadedBookPath, path);
    EXPECT_FALSE(s.ListShowsHistory);
    EXPECT_FALSE(s.LoadInProgress);
}

TEST_F(Loading, GivesEveryChunkABoxOfThePagesWidthAndFont) {
    ASSERT_TRUE(LoadBook(app, book("book.txt", numberedLines("line", 40)), 64));
    const AppState& s = app.state;
    // More than one box is needed, or the checks on every chunk would say nothing about the chunks
    // after the first.
    ASSERT_GT(s.ChunkBoxes.size(), 1u);
    EXPECT_EQ(s.ChunkBoxes.size(), s.TextChunks.size());
    EXPECT_EQ(s.ChunkLineStarts.size(), s.TextChunks.size());
    EXPECT_EQ(s.BoxCharFormat.face, s.FontName);
    EXPECT_EQ(s.BoxCharFormat.size, s.FontSize);
    for (BoxId id : s.ChunkBoxes) {
        // Looks the box up in the fake by its id, since the state holds ids only. The null check
        // stops the test before the pointer is used.
        const FakeTextBoxes::Box* box = host.fakeBoxes().box(id);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->width, 392);
        EXPECT_EQ(box->face, "宋体");
        EXPECT_EQ(box->points, 10);
        EXPECT_EQ(box->colour, kAutomaticColour);
        EXPECT_TRUE(box->visible);
    }
}

// The window stays responsive: events are processed between any two boxes
// and between any two line counts.
TEST_F(Loading, ProcessesEventsBetweenBoxes) {
    // Holds, for each run of events, how many boxes existed at that moment. Four boxes with events
    // between them leave the values 0, 1, 2, 3 and 4 in it, some of them more than once.
    std::vector<int> boxesAtEvents;
    host.onPendingEvents([&] { boxesAtEvents.push_back(host.fakeBoxes().boxesMade()); });
    ASSERT_TRUE(LoadBook(app, book("book.txt", numberedLines("line", 40)), 64));
    const int boxes = static_cast<int>(app.state.ChunkBoxes.size());
    ASSERT_GT(boxes, 3);
    // Starts at 0 and includes the total, so events must also run before the first box is made and
    // after the last one.
    for (int made = 0; made <= boxes; ++made)
        EXPECT_NE(std::find(boxesAtEvents.begin(), boxesAtEvents.end(), made), boxesAtEvents.end()) << made;
    // Lines are counted while the book is still read (so that it is never
    // held whole), each count followed by events too.
    EXPECT_GE(static_cast<int>(boxesAtEvents.size()), 2 * boxes) << "one per box and one per line count";
}

TEST_F(Loading, IndexesLinesAndCountsPages) {
    // A partly filled last page counts as a page: 100 lines at 20 a page give 5, and 101 give 6,
    // the last holding a single line. Likewise 7 lines at 3 a page give 3 + 3 + 1.
    const struct {
        int lines, linesPerPage, pages;
    } cases[] = {{100, 20, 5}, {101, 20, 6}, {1, 20, 1}, {45, 20, 3}, {7, 3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + " lines, " + std::to_string(c.linesPerPage) + " a page");
        // Set before the load, because the load computes PageCount from it.
        app.state.LinesPerPage = c.linesPerPage;
        ASSERT_TRUE(LoadBook(app, book("book.txt", numberedLines("L", c.lines)), 100));
        const AppState& s = app.state;
        // Line numbers start at 1 and run on through the boxes. If the first box holds 8 lines,
        // the second must start at 9; a gap or an overlap would make a page begin at the wrong
        // line.
        int next = 1;
        for (std::size_t i = 0; i < s.ChunkBoxes.size(); ++i) {
            EXPECT_EQ(s.ChunkLineStarts[i], next);
            next += host.textBoxes().lineCount(s.ChunkBoxes[i]);
        }
        EXPECT_EQ(s.TotalLines, c.lines);
        EXPECT_EQ(s.PageCount, c.pages);
    }
}

// Whatever the piece size, the book's display lines are those of its whole
// text: a chunk boundary adds, drops or splits no line.
TEST_F(Loading, ChunkingNeverChangesTheDisplayLines) {
    // The same character in both encodings, two bytes in GBK and three in UTF-8, so a cut at an
    // arbitrary byte can fall inside it.
    const std::string zhong = "\xD6\xD0", zhongUtf8 = "\xE4\xB8\xAD";
    std::string gbkBook = "\r\n", lfBook, mixedBook, utf8Book;
    for (int i = 0; i < 60; ++i) {
        std::string line = "\xA1\xA1\xA1\xA1"; // an indent of two ideographic spaces
        std::string lineUtf8;
        // Line lengths vary from 0 to 22 characters. For i = 13 the count is 91 % 23 = 22: five
        // "x" and 17 two-byte characters after the four-byte indent, 43 bytes in the GBK books.
        // For i = 0 the UTF-8 line is empty, as it has no indent.
        for (int k = 0; k < (i * 7) % 23; ++k) {
            // A single-byte "x" at every fifth place shifts the characters after it by one byte,
            // so they do not all begin at even offsets.
            line += k % 5 == 0 ? std::string("x") : zhong;
            lineUtf8 += k % 5 == 0 ? std::string("x") : zhongUtf8;
        }
        // Runs of several breaks make blank lines, and a piece may end inside such a run or
        // between CR and LF. The different cycle lengths pair the runs with different line
        // lengths.
        static const char* const crlfRuns[] = {"\r\n", "\r\n\r\n", "\r\n\r\n\r\n"};
        static const char* const lfRuns[] = {"\n", "\n\n"};
        static const char* const mixedRuns[] = {"\r\n", "\n", "\r\n\r\n", "\r\r\n"};
        gbkBook += line + crlfRuns[i % 3];
        lfBook += line + lfRuns[i % 2];
        mixedBook += line + mixedRuns[i % 4];
        utf8Book += lineUtf8 + crlfRuns[(i + 1) % 3];
    }
    const struct {
        const char* what;
        const std::string& bytes;
    } books[] = {
        {"GBK, CR LF", gbkBook}, {"LF only", lfBook}, {"mixed breaks", mixedBook}, {"UTF-8", utf8Book}};
    for (const auto& b : books) {
        SCOPED_TRACE(b.what);
        // The expected lines come from the whole text, normalized and decoded in one go with no
        // chunks involved. They are the measure for every piece size below.
        const std::string whole = NormalizeLineBreaks(b.bytes);
        const std::vector<std::string> expected =
            displayLinesOf(IsUtf8Text(whole) ? whole : GbkToUtf8(whole));
        const std::string path = book("book.txt", b.bytes);
        // Every piece must be able to hold a line break: longer than the longest line.
        std::size_t longest = 0;
        for (const std::string& line : SplitText(b.bytes, "\n"))
            longest = std::max(longest, line.size());
        // Up to 200 bytes every piece size is tried, so the cuts move one byte at a time through
        // lines, characters and breaks. Beyond that the size grows by 97, an odd step, which keeps
        // switching between odd and even sizes with far fewer loads.
        for (std::size_t piece = longest + 4; piece <= b.bytes.size() + 1; piece += piece < 200 ? 1 : 97) {
            SCOPED_TRACE("piece of " + std::to_string(piece));
            ASSERT_TRUE(LoadBook(app, path, piece));
            ASSERT_EQ(displayLines(), expected);
        }
    }
}

TEST_F(Loading, DropsBlankLinesAndALeadingBreak) {
    // The tenth byte is the CR of the second break in a row, so a piece of 10 bytes ends between
    // that CR and its LF. The blank lines must still vanish and "second" must stay whole.
    ASSERT_TRUE(LoadBook(app, book("book.txt", "\r\nfirst\r\n\r\n\r\nsecond"), 10));
    EXPECT_EQ(displayLines(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(Loading, DecodesABookAsItsFirstTellingBytesDecide) {
    // Two three-byte characters and CR LF fill exactly the 8 bytes of the first piece. In the GBK
    // book below, the same text and break take 6 bytes, so its piece also takes in "ab".
    ASSERT_TRUE(LoadBook(app, book("utf8.txt", "\xE4\xB8\xAD\xE6\x96\x87\r\nabc"), 8));
    EXPECT_EQ(app.state.BookEncoding, TextEncoding::Utf8);
    EXPECT_EQ(displayLines(), (std::vector<std::string>{"中文", "abc"}));

    ASSERT_TRUE(LoadBook(app, book("gbk.txt", "\xD6\xD0\xCE\xC4\r\nabc"), 8));
    EXPECT_EQ(app.state.BookEncoding, TextEncoding::Gbk);
    EXPECT_EQ(displayLines(), (std::vector<std::string>{"中文", "abc"}));

    // The first chunk is plain ASCII and cannot tell: the bytes after it
    // decide, for all of the book (the chapter search reads it the same way).
    ASSERT_TRUE(LoadBook(app, book("late.txt", "abc\r\n\xE4\xB8\xAD"), 5));
    // The first 5 bytes are "abc" and CR LF, the same in both encodings. Settling on an encoding
    // after them alone would garble one of these two books.
    EXPECT_EQ(app.state.BookEncoding, TextEncoding::Utf8);
    EXPECT_EQ(displayLines(), (std::vector<std::string>{"abc", "中"}));
    ASSERT_TRUE(LoadBook(app, book("late-gbk.txt", "abc\r\n\xD6\xD0"), 5));
    EXPECT_EQ(app.state.BookEncoding, TextEncoding::Gbk);
    EXPECT_EQ(displayLines(), (std::vector<std::string>{"abc", "中"}));
}

TEST_F(Loading, KeepsOnlyAnEpubBooksChunks) {
    ASSERT_TRUE(LoadBook(app, book("book.txt", numberedLines("line", 30)), 64));
    for (const std::string& chunk : app.state.TextChunks)
        EXPECT_TRUE(chunk.empty())
            << "the boxes hold a plain-text book; the file is read again to lay it out anew";

    app.state.BookIsEpub = true;
    app.state.TextChunks = {"one\r\ntwo", "three"};
    // The load succeeds although the file does not exist: an EPUB book is laid out from
    // TextChunks, which the conversion has filled, and the path is not needed for its text.
    ASSERT_TRUE(LoadBook(app, dir.file("no-such.epub")));
    EXPECT_EQ(displayLines(), (std::vector<std::string>{"one", "two", "three"}));
    // Unlike a plain-text book's chunks, these must survive the load, since the next layout is
    // made from them again.
    EXPECT_EQ(app.state.TextChunks, (std::vector<std::string>{"one\r\ntwo", "three"}));

    // An EPUB book's chunks are UTF-8 already.
    app.state.TextChunks = {"中「"};
    ASSERT_TRUE(LoadBook(app, dir.file("no-such.epub")));
    EXPECT_EQ(app.state.BookEncoding, TextEncoding::Utf8);
    EXPECT_EQ(displayLines(), (std::vector<std::string>{"中「"}));
}

// An EPUB book's boxes can be made while it is converted: the loader takes
// them over only while they are one per chunk, of the page's width and font,
// and lays the book out anew otherwise; the page is the same either way.
TEST_F(Loading, TakesOverEarlyBoxesOnlyWhileTheyFit) {
    AppState& s = app.state;
    const std::string line(150, 'x'); // wraps into a number of lines that depends on width and font
    // Each change is applied after the early boxes are made and before the load, as if the user
    // had altered the setting while the conversion was still running.
    const struct {
        const char* what;
        void (*change)(AppState&);
        bool takenOver;
    } cases[] = {
        {"nothing changed", [](AppState&) {}, true},
        {"another font size", [](AppState& st) { st.FontSize = 14; }, false},
        {"another face", [](AppState& st) { st.FontName = "黑体"; }, false},
        {"a narrower window", [](AppState& st) { st.WindowWidth = 200; }, false},
        {"another chunk", [](AppState& st) { st.TextChunks.push_back("four"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts back what the previous case changed. Without this the 14-point size, for instance,
        // would carry over and the later early boxes would be made with it.
        s.WindowWidth = 400;
        s.FontName = "宋体";
        s.FontSize = 10;
        s.BookIsEpub = true;
        s.TextChunks = {line + "\r\ntwo", "three"};
        for (const std::string& chunk : s.TextChunks)
            BoxChunkEarly(app, chunk);
        // A copy, because the load empties EarlyChunkBoxes whether it takes the boxes over or not.
        const std::vector<BoxId> early = s.EarlyChunkBoxes.boxes;
        c.change(s);
        // Worked out after the change, as that may add a chunk or move the points where the long
        // line wraps. Only the first chunk needs splitting; the others are one short line each.
        std::vector<std::string> expected = displayLinesOf(s.TextChunks[0]);
        for (std::size_t i = 1; i < s.TextChunks.size(); ++i)
            expected.push_back(s.TextChunks[i]);

        ASSERT_TRUE(LoadBook(app, dir.file("no-such.epub")));
        EXPECT_EQ(s.ChunkBoxes == early, c.takenOver);
        EXPECT_EQ(displayLines(), expected);
        EXPECT_TRUE(s.EarlyChunkBoxes.boxes.empty());
        if (!c.takenOver) {
            EXPECT_EQ(host.textBoxes().lineText(early[0], 0), "") << "boxes not taken over are emptied";
        }
    }
}

TEST_F(Loading, AFailedLoadLeavesNoBook) {
    // A complete load paints five texts, so the last column tells how far each failing load gets.
    // The UTF-16 case passes the length 4 explicitly, because a string built from the literal
    // alone would end at the first zero byte.
    const struct {
        const char* what;
        std::string file; // "" for a missing file
        int linesPerPage;
        bool offTop;          // the window stops being always on top
        std::size_t progress; // progress texts written
    } cases[] = {
        {"missing file", "", 20, false, 2},
        {"empty file", "empty", 20, true, 3},
        {"a UTF-16 mark and one U+0000 unit: empty once tidied", std::string("\xFF\xFE\0\0", 4), 20, true, 3},
        {"not one line fits a page", "lines", 0, false, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The good book needs a valid page size to load; the case's own value, which may be 0, is
        // set only afterwards.
        app.state.LinesPerPage = 20;
        const std::string good = book("good.txt", numberedLines("line", 30));
        ASSERT_TRUE(LoadBook(app, good, 64));
        const std::vector<BoxId> oldBoxes = app.state.ChunkBoxes;
        // A value other than the 1 a successful load sets, so that a failed load touching the page
        // would show.
        app.state.CurrentPage = 2;
        host.setAlwaysOnTop(true);
        // Drops the calls painted by the good load, so that the count at the end covers the failed
        // one alone.
        host.fakeCanvas().forget();

        app.state.LinesPerPage = c.linesPerPage;
        // The file field is either a keyword ("", "empty", "lines") or, failing those, the very
        // bytes to write.
        const std::string path = c.file.empty()      ? dir.file("missing.txt")
                                 : c.file == "empty" ? book("empty.txt", "")
                                 : c.file == "lines" ? book("lines.txt", "a\r\nb")
                                                     : book("nothing.txt", c.file);
        EXPECT_FALSE(LoadBook(app, path, 64));

        const AppState& s = app.state;
        EXPECT_TRUE(s.ChunkBoxes.empty());
        EXPECT_TRUE(s.ChunkLineStarts.empty());
        EXPECT_EQ(s.PageCount, 0);
        EXPECT_EQ(s.TotalLines, 0);
        // The page and the path of the last good book stay, although its boxes and counts are
        // gone. Code that reads them after a failure must not take them as a sign that a book is
        // shown.
        EXPECT_EQ(s.CurrentPage, 2);
        EXPECT_EQ(s.LoadedBookPath, good);
        EXPECT_FALSE(s.LoadInProgress);
        // The ids were copied before the failed load, since ChunkBoxes is empty by now. The old
        // boxes still exist, but must hold no text.
        for (BoxId id : oldBoxes)
            EXPECT_TRUE(host.fakeBoxes().box(id)->text.empty());
        EXPECT_EQ(host.alwaysOnTop(), !c.offTop);
        EXPECT_EQ(host.fakeCanvas().texts().size(), c.progress);
    }
}

} // namespace
} // namespace tav

namespace tav {
namespace {

// The boxes let the book's text go once laid out and take it again from the
// file where each chunk began; a file changed since the load gives nothing,
// is said once, and never shows as this book's text.
struct LettingTextGo : BookFixture {
    // Composes every page from 1 to PageCount, which needs the text of all boxes. After letTextsGo
    // this call is what makes them fetch it again.
    std::vector<std::string> pages() {
        std::vector<std::string> all;
        for (int page = 1; page <= app.state.PageCount; ++page)
            all.push_back(ComposePage(app, page));
        return all;
    }
    // Counts over the whole test, as the host keeps its messages. A test with several cases has to
    // compare with the count taken before each one.
    int errors() const {
        return static_cast<int>(
            std::count_if(host.messages().begin(), host.messages().end(),
                          [](const FakeHost::Message& m) { return m.text == "载入TXT失败！"; }));
    }
};

TEST_F(LettingTextGo, ChunksComeBackFromTheFileAsTheyWere) {
    // The leading break and the blank lines are in the file but not in the boxes, and decoding
    // changes the byte count. A chunk's place in the file therefore cannot be found by adding up
    // the lengths of the texts shown.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"GBK with blank lines",
         "\r\n" + test::EncodeText(numberedLines("第一章 行", 120) + "\r\n\r\n尾", "GBK")},
        {"UTF-8 with LF breaks", numberedLines("行 line", 90, "\n")},
        {"UTF-16 with its mark", test::Utf16Book(numberedLines("行", 70), false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(LoadBook(app, book("book.txt", c.bytes), 100));
        ASSERT_GT(app.state.ChunkBoxes.size(), 3u);
        // Taken while the boxes still hold their text, as the reference for what comes back after
        // they let it go.
        const std::vector<std::string> held = pages();
        host.fakeBoxes().letTextsGo();
        EXPECT_EQ(pages(), held);
        EXPECT_EQ(errors(), 0);
    }
}

// An EPUB book's chunks come back from TextChunks, cleaned again when the
// book was cleaned, and never from another book's once TextChunks hold it.
TEST_F(LettingTextGo, EpubChunksComeBackFromTheBooksOwnChunks) {
    AppState& s = app.state;
    // The rule matches lines beginning with "drop", so "drop this" disappears when cleaning is on
    // and stays when it is off.
    dir.write(kCleaningRulesFile, "^drop\r\n");
    for (const bool cleaning : {false, true}) {
        SCOPED_TRACE(cleaning ? "cleaned" : "as converted");
        s.Reading.Cleaning = cleaning;
        s.BookIsEpub = true;
        ++s.BookTextGeneration; // as the conversion does
        s.TextChunks = {"keep one\r\ndrop this\r\nkeep two", "three", "four\r\nfive"};
        ASSERT_TRUE(LoadBook(app, dir.file("book.epub")));
        const std::vector<std::string> held = pages();
        EXPECT_EQ(held.front().find("drop") == std::string::npos, cleaning);
        host.fakeBoxes().letTextsGo();
        EXPECT_EQ(pages(), held);

        // Needed a second time, because composing the pages above has filled the boxes again and
        // they would not ask for their text.
        host.fakeBoxes().letTextsGo();
        ++s.BookTextGeneration; // another book converted, this one's boxes still there
        // As long as this book's, so that only the generation tells them apart.
        s.TextChunks = {"Keep One\r\ndrop this\r\nKeep Two", "Three", "Four\r\nFive"};
        // The other book differs only in its capitals, and find() is case-sensitive: "Keep" can
        // come from that book alone, as this one has "keep".
        for (const std::string& page : pages()) {
            EXPECT_EQ(page.find("Keep"), std::string::npos);
            EXPECT_EQ(page.find("Three"), std::string::npos);
        }
    }
}

TEST_F(LettingTextGo, AFileChangedOrGoneSinceTheLoadIsSaidOnce) {
    const std::string text = numberedLines("第一行", 60);
    const struct {
        const char* what;
        std::function<void(const std::string&)> change;
    } cases[] = {
        {"rewritten", [&](const std::string&) { dir.write("book.txt", numberedLines("另一本", 80)); }},
        {"removed", [](const std::string& path) { std::remove(path.c_str()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = errors();
        const std::string path = book("book.txt", test::EncodeText(text, "GBK"));
        ASSERT_TRUE(LoadBook(app, path, 100));
        ASSERT_TRUE(ShowPage(app, 1));
        // The text must be gone before the file changes; boxes still holding it would have no
        // reason to read the file, and the change would go unnoticed.
        host.fakeBoxes().letTextsGo();
        c.change(path);
        // Showing a page still succeeds when its text is lost; the loss is reported through
        // BookTextLost and one message.
        ASSERT_TRUE(ShowPage(app, 2));
        EXPECT_TRUE(app.state.BookTextLost);
        EXPECT_EQ(errors(), before + 1);
        for (const std::string& page : pages())
            EXPECT_EQ(page.find("另一本"), std::string::npos) << "another file's text shown as this book's";
        // Visits further pages whose text is missing too, and returns to the first, to prove that
        // the message is tied to the load and not to each page.
        ASSERT_TRUE(ShowPage(app, app.state.PageCount));
        ASSERT_TRUE(ShowPage(app, 1));
        EXPECT_EQ(errors(), before + 1) << "said once";
    }
}

} // namespace
} // namespace tav
