// Loading real files into the real wrapping boxes (QtTextBoxes) under Qt's
// offscreen platform.

#include "bench/BookGenerator.h"
#include "book/Chapters.h"
#include "book/FindPage.h"
#include "book/LineBreaks.h"
#include "book/LoadBook.h"
#include "host/qt/wrap/QtFonts.h"
#include "host/text/GbkCodec.h"
#include "host/text/TextOps.h"
#include "pages/LinesPerPage.h"
#include "pages/PagePainter.h"
#include "reader/OpenBook.h"
#include "state/App.h"
#include "tests/support/EncodeText.h"
#include "tests/support/SampleTexts.h"
#include "tests/support/TempDir.h"
#include "tools/ToolHost.h"

#include <QGuiApplication>
#include <algorithm>
#include <gtest/gtest.h>

namespace tav {
namespace {

// A made-up GBK novel: paragraphs of 20 to 300 characters, indented with two
// ideographic spaces, separated by one or two CR LF, a heading now and then.
std::string novel(int paragraphs) {
    static const char* const words[] = {"他", "说", "我们", "天下", "剑",   "江湖",    "风",
                                        "，", "。", "山门", "弟子", "师父", "Tavrelo", "2024"};
    std::string text;
    unsigned seed = 7;
    // The comma operator steps the seed first and then yields its bits 16 to 30, a number from 0
    // to 32767; the low bits of such a generator repeat after short periods. The seed is fixed, so
    // each run gets the same novel.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int p = 0; p < paragraphs; ++p) {
        // A heading comes before paragraphs 0, 25, 50 and so on, so novel(30) has two and
        // novel(120) has five.
        if (p % 25 == 0)
            text += "第" + std::to_string(p / 25 + 1) + "章 风起\r\n";
        text += "　　";
        // Draws 20 to 299 entries of the list, not characters; an entry is one to seven characters
        // long.
        for (unsigned n = 20 + next() % 280; n > 0; --n)
            text += words[next() % std::size(words)];
        text += p % 4 == 0 ? "\r\n\r\n" : "\r\n";
    }
    return text;
}

// The order of the members matters: the host is built on the directory's path and the app on the
// host, and they are destroyed the other way round.
struct QtLoading : ::testing::Test {
    test::TempDir dir;
    ToolHost host{dir.path()};
    App app{host};

    QtLoading() {
        AppState& s = app.state;
        s.WindowWidth = 400;
        s.WindowHeight = 500;
        s.FontName = "宋体";
        s.FontSize = 10;
        s.ShowTitleBar = true;
        s.LinesPerPage = ComputeLinesPerPage(500, 500, 10, true);
    }

    std::string book(const std::string& name, const std::string& bytes) {
        dir.write(name, bytes);
        return dir.file(name);
    }

    // Pages count from 1. The composed page is one string, split here into its display lines so
    // that tests can count and compare them.
    std::vector<std::string> pageLines(int n) { return SplitText(ComposePage(app, n), kPageLineSeparator); }
};

TEST_F(QtLoading, PagesRunThroughTheBookAcrossChunks) {
    const std::string crlf = novel(120);
    const std::string lf = ReplaceAllText(crlf, "\r\n", "\n");
    for (const std::string* text : {&crlf, &lf}) {
        SCOPED_TRACE(text == &lf ? "LF" : "CR LF");
        const std::string path = book("novel.txt", *text);

        // In one chunk: the pages, one after the other, hold every character
        // of the book once, in order, and nothing else.
        ASSERT_TRUE(LoadBook(app, path, kPieceBytes));
        // The pages collected here are the reference for the smaller pieces below, so the book
        // must not have been cut yet.
        ASSERT_EQ(app.state.ChunkBoxes.size(), 1u);
        std::vector<std::vector<std::string>> pages;
        std::string shown;
        int lines = 0;
        for (int n = 1; n <= app.state.PageCount; ++n) {
            pages.push_back(pageLines(n));
            lines += static_cast<int>(pages.back().size());
            for (const std::string& line : pages.back())
                shown += line;
        }
        EXPECT_EQ(lines, app.state.TotalLines);
        // Display lines carry no line breaks, so the breaks are taken out of the book as well. CR
        // LF goes before the lone LF; the other way round would leave the CRs behind.
        EXPECT_EQ(shown, ReplaceAllText(ReplaceAllText(NormalizeLineBreaks(*text), "\r\n", ""), "\n", ""));
        // Eight bytes are 第1章 and its space, 3 + 1 + 3 + 1, so the prefix ends between two
        // characters.
        EXPECT_TRUE(pages.front().front().starts_with(text->substr(0, 8)));

        // In many chunks the pages are the same: the line after the last line
        // of a page is the first of the next, also where they lie in
        // different boxes.
        for (std::size_t piece : {std::size_t{4096}, std::size_t{10007}}) {
            SCOPED_TRACE("pieces of " + std::to_string(piece));
            ASSERT_TRUE(LoadBook(app, path, piece));
            // Integer division rounds down: 100000 bytes in pieces of 4096 give 24, and chunks no
            // longer than a piece must number at least 25.
            EXPECT_GT(app.state.ChunkBoxes.size(), text->size() / piece);
            // ASSERT, because the loop below indexes the reference pages by this count.
            ASSERT_EQ(app.state.PageCount, static_cast<int>(pages.size()));
            for (int n = 1; n <= app.state.PageCount; ++n)
                ASSERT_EQ(pageLines(n), pages[static_cast<std::size_t>(n - 1)]) << "page " << n;
        }
    }
}

// The same book in every encoding readers have: the same pages, the same
// chapters, and the characters GBK lacks on the page and found by a search.
TEST_F(QtLoading, ReadsEveryEncodingToTheSamePages) {
    const std::string rare = "　　😂 ❤️ 한국어 𠮷 𡈽 ｱｲｳ ½ naïve\r\n";
    // Four headings in all: the two written here and the two that novel(30) brings along.
    const std::string text = "第一章 开端\r\n" + rare + novel(30) + "第九十九章 终\r\n" + rare;
    const std::string traditional = test::TraditionalNovel(12);
    const struct {
        const char* what;
        std::string bytes;
        TextEncoding encoding;
        // A reference to one of the two strings above, so that the address tells further down
        // which text a book was made from.
        const std::string& text;
    } books[] = {
        {"UTF-8", text, TextEncoding::Utf8, text},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + text, TextEncoding::Utf8, text},
        {"UTF-16LE", test::Utf16Book(text), TextEncoding::Utf16Le, text},
        {"UTF-16BE", test::Utf16Book(text, true), TextEncoding::Utf16Be, text},
        {"GB18030", Utf8ToGb18030(text), TextEncoding::Gbk, text},
        {"Big5", test::EncodeText(traditional, "CP950"), TextEncoding::Big5, traditional},
        {"Traditional in GBK", Utf8ToGbkText(traditional), TextEncoding::Gbk, traditional},
    };
    for (const auto& b : books) {
        SCOPED_TRACE(b.what);
        // A conversion that yields nothing stops here, under the name of its encoding, and not
        // later as a page that differs.
        ASSERT_FALSE(b.bytes.empty());
        // The pages the UTF-8 text has.
        ASSERT_TRUE(LoadBook(app, book("reference.txt", b.text), 4096));
        std::vector<std::vector<std::string>> pages;
        for (int n = 1; n <= app.state.PageCount; ++n)
            pages.push_back(pageLines(n));

        ASSERT_TRUE(LoadBook(app, book("book.txt", b.bytes), 4096));
        // Compared by name, so that a failure prints a readable encoding.
        EXPECT_STREQ(EncodingName(app.state.BookEncoding), EncodingName(b.encoding));
        ASSERT_EQ(app.state.PageCount, static_cast<int>(pages.size()));
        for (int n = 1; n <= app.state.PageCount; ++n)
            ASSERT_EQ(pageLines(n), pages[static_cast<std::size_t>(n - 1)]) << "page " << n;
        // LoadBook was called directly with a path, so the test itself fills in BookPath before it
        // asks for the chapters.
        app.state.BookPath = app.state.LoadedBookPath;
        ASSERT_TRUE(FindChapterTitles(app));
        if (&b.text == &text) {
            EXPECT_EQ(app.state.ChapterTitles.size(), 4u);
            EXPECT_EQ(pageLines(1)[1], "　　😂 ❤️ 한국어 𠮷 𡈽 ｱｲｳ ½ naïve");
            EXPECT_EQ(FindPageOfText(app, "한국어 𠮷 𡈽"), 1);
            EXPECT_EQ(FindPageOfText(app, "第九十九章 终"), app.state.PageCount);
        } else {
            EXPECT_EQ(app.state.ChapterTitles.size(), 12u);
            // The full title and its first three characters must lead to the same page, so the
            // heading is where 第十章 first occurs.
            EXPECT_EQ(FindPageOfText(app, "第十章 歸途"), FindPageOfText(app, "第十章"));
            EXPECT_GT(FindPageOfText(app, "第十章 歸途"), 1);
        }
    }
}

// The boxes take a UTF-16 book's units as they are, but a broken character
// shows as U+FFFD, as in every other encoding: a surrogate without its other
// half, and a last byte without its pair.
TEST_F(QtLoading, MarksBrokenUtf16Characters) {
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "UTF-16BE" : "UTF-16LE");
        // The unit D83D, the first half of a surrogate pair, in either byte order. The text joined
        // to it starts with an ordinary character, so the second half never comes.
        const std::string lone = bigEndian ? std::string("\xD8\x3D", 2) : std::string("\x3D\xD8", 2);
        // The closing "x" is a single byte and makes the length odd. The second line thus has a
        // broken character at each end, and both must show as U+FFFD.
        const std::string bytes = test::Utf16Book("第一行𠮷\r\n", bigEndian) + lone +
                                  test::EncodeText("第二行", bigEndian ? "UTF-16BE" : "UTF-16LE") + "x";
        ASSERT_TRUE(LoadBook(app, book("broken.txt", bytes), 4096));
        EXPECT_EQ(pageLines(1), (std::vector<std::string>{"第一行𠮷", "\uFFFD第二行\uFFFD"}));
    }
}

TEST_F(QtLoading, FindsThePageThatShowsALine) {
    ASSERT_TRUE(LoadBook(app, book("novel.txt", novel(120)), 4096));
    const AppState& s = app.state;
    // Both ends and the middle of the book, since an error in counting lines across boxes would
    // grow towards the end.
    for (int n : {1, 2, s.PageCount / 2, s.PageCount - 1, s.PageCount}) {
        SCOPED_TRACE("page " + std::to_string(n));
        const std::vector<std::string> page = pageLines(n);
        // The page's longest display line occurs nowhere else in this book.
        const std::string line =
            *std::max_element(page.begin(), page.end(), [](auto& a, auto& b) { return a.size() < b.size(); });
        // More than 20 bytes, as a short line could well occur on an earlier page, and the search
        // gives the first occurrence.
        ASSERT_GT(line.size(), 20u);
        EXPECT_EQ(FindPageOfText(app, line), n);
    }
    EXPECT_EQ(FindPageOfText(app, "不在书里"), 0);
}

TEST_F(QtLoading, AUtf8BookShowsAsItsGbkTwin) {
    const std::string gbk = Utf8ToGbkText(novel(30));
    ASSERT_TRUE(LoadBook(app, book("gbk.txt", gbk), 4096));
    std::vector<std::string> gbkPages;
    for (int n = 1; n <= app.state.PageCount; ++n)
        gbkPages.push_back(ComposePage(app, n));

    // A Chinese character takes two bytes in GBK and three in UTF-8, so pieces of 6144 bytes hold
    // about as much text as 4096 did. The cuts still differ, and the pages must not.
    ASSERT_TRUE(LoadBook(app, book("utf8.txt", GbkToUtf8(gbk)), 4096 * 3 / 2));
    EXPECT_EQ(app.state.BookEncoding, TextEncoding::Utf8);
    std::vector<std::string> utf8Pages;
    for (int n = 1; n <= app.state.PageCount; ++n)
        utf8Pages.push_back(ComposePage(app, n));
    EXPECT_EQ(utf8Pages, gbkPages);
}

TEST_F(QtLoading, TheOpenRoadFailsCleanly) {
    const struct {
        const char* what;
        std::string name;
        std::string bytes;
        // Whether the window has to give up staying on top while the message is shown.
        bool offTop;
    } cases[] = {
        {"an empty file", "empty.txt", "", true},
        {"TXT in capitals takes the EPUB road", "BOOK.TXT", "第一章 开始\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A good book is opened first, so that the checks for no pages and no boxes prove that a
        // failure clears the old book.
        OpenDroppedBook(app, book("good.txt", novel(5)));
        ASSERT_GT(app.state.PageCount, 0);
        // Without this the window would not be on top in the first place, and the onTopWhileShown
        // check would pass for nothing.
        host.setAlwaysOnTop(true);
        const std::size_t messages = host.messages().size();

        OpenDroppedBook(app, book(c.name, c.bytes));

        EXPECT_EQ(app.state.PageCount, 0);
        EXPECT_TRUE(app.state.ChunkBoxes.empty());
        // Exactly one message more than before; the host keeps those of earlier rounds.
        ASSERT_EQ(host.messages().size(), messages + 1);
        EXPECT_EQ(host.messages().back().text, "载入TXT失败！");
        EXPECT_EQ(host.messages().back().style, msgbox::kErrorIcon);
        EXPECT_EQ(host.messages().back().title, "Error");
        EXPECT_EQ(host.messages().back().onTopWhileShown, !c.offTop);
    }
}

TEST_F(QtLoading, ACancelledDialogChangesNothing) {
    // Answers one dialog only. The second OpenBook finds no answer waiting, which counts as
    // cancelled.
    host.answerNextFileDialog(book("novel.txt", novel(40)));
    OpenBook(app);
    // Moves off the first page, so that a reload which starts the book again would be noticed.
    ASSERT_TRUE(ShowPage(app, 2));
    const std::string path = app.state.BookPath;
    const std::string page = ComposePage(app, 2);

    OpenBook(app);

    // Two dialogs prove that the second OpenBook really asked and did not return early.
    EXPECT_EQ(host.fileDialogsShown(), 2);
    EXPECT_EQ(app.state.BookPath, path);
    EXPECT_EQ(app.state.CurrentPage, 2);
    EXPECT_EQ(ComposePage(app, 2), page);
    EXPECT_TRUE(host.messages().empty());
}

} // namespace
} // namespace tav

int main(int argc, char** argv) {
    // Must come before the QGuiApplication, which picks its platform when it is constructed. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Done before the tests run, as they lay out text in 宋体 and 微软雅黑, which a machine may not
    // have.
    tav::InstallFontSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    // Runs the test below main as well, since tests register themselves before main starts.
    return RUN_ALL_TESTS();
}

namespace tav {
namespace {

// Laid out on several threads, a book has the lines, counts and pages one
// thread gives it, byte for byte: benchmark books in two encodings, at two
// sizes, in two fonts and widths.
TEST(ParallelLayout, GivesWhatOneThreadGives) {
    test::TempDir dir;
    const struct {
        BookEncoding encoding;
        std::size_t bytes;
        const char* face;
        int points, width;
    } cases[] = {
        {BookEncoding::Gbk, 3u << 20, "宋体", 10, 400},
        {BookEncoding::Utf8, 2u << 20, "微软雅黑", 14, 700},
        {BookEncoding::Gbk, 1u << 19, "微软雅黑", 12, 300},
    };
    for (const auto& c : cases) {
        BookOptions options;
        options.encoding = c.encoding;
        options.targetBytes = c.bytes;
        const std::string path = dir.path() + "/book.txt";
        dir.write("book.txt", GenerateBook(options));
        SCOPED_TRACE(std::to_string(c.bytes) + " bytes, " + c.face + " " + std::to_string(c.points));
        // Copies of the results, because the app that produced them is gone before the two runs
        // are compared.
        struct Laid {
            std::vector<int> chunkLines;
            int total = 0, pages = 0;
            std::vector<std::string> pageTexts;
        };
        std::vector<Laid> laid;
        // The run with 0 is laid[0], the reference; the run with 3 lays out on several threads.
        for (const int threads : {0, 3}) {
            // A new host and app for each run, so that nothing laid out by the first can serve the
            // second.
            ToolHost host(dir.path(), nullptr, threads);
            App app{host};
            AppState& s = app.state;
            s.WindowWidth = c.width;
            s.WindowHeight = 500;
            s.FontName = c.face;
            s.FontSize = c.points;
            s.LinesPerPage = ComputeLinesPerPage(500, 500, c.points, true);
            ASSERT_TRUE(LoadBook(app, path));
            Laid l{s.ChunkLineStarts, s.TotalLines, s.PageCount, {}};
            // Samples 40 pages evenly, the first and the last among them: with 79 pages, k = 0, 1
            // and 39 give pages 1, 3 and 79. A shorter book repeats some. The 1LL makes the
            // product 64 bits wide.
            for (int k = 0; k < 40; ++k)
                l.pageTexts.push_back(ComposePage(app, 1 + static_cast<int>((s.PageCount - 1LL) * k / 39)));
            laid.push_back(std::move(l));
        }
        // Makes sure there is work to share: 3 MiB must give more than 3 entries, 512 KiB at least
        // one.
        EXPECT_GT(laid[0].chunkLines.size(), c.bytes >> 20);
        // The line starts per chunk come first, since a wrong count in one chunk shows here before
        // it shifts the totals and the pages.
        EXPECT_EQ(laid[1].chunkLines, laid[0].chunkLines);
        EXPECT_EQ(laid[1].total, laid[0].total);
        EXPECT_EQ(laid[1].pages, laid[0].pages);
        EXPECT_EQ(laid[1].pageTexts, laid[0].pageTexts);
    }
}

} // namespace
} // namespace tav
