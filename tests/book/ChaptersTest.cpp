/*
 * Checks how chapter headings are found in a book file, whatever its encoding and however it is
 * cut into pieces. A test writes the bytes of a book, sets its path in the app state and calls
 * DetectChapters, which replaces the list of titles there. Two flags in the same state, for an
 * EPUB book and for a running load, make that call leave the list alone. The last tests try the
 * expression search on its own.
 */
#include "book/Chapters.h"
#include "book/Encoding.h"
#include "book/RegexMatches.h"
#include "host/files/FileOps.h"
#include "host/text/GbkCodec.h"
#include "host/text/Unicode.h"
#include "reader/ChapterList.h"
#include "tests/support/EncodeText.h"
#include "tests/support/SampleTexts.h"

#include "tests/book/BookFixture.h"

namespace tav {
namespace {

using namespace std::string_literals;
using test::BookFixture;

// Texts are written here in UTF-8; a book is stored as GBK unless said otherwise.
struct ChapterCase {
    const char* what;
    std::string text;
    std::vector<std::string> titles; // none: the placeholder
    enum class Stored { Gbk, Utf8, Utf8WithMark, Utf16, Utf16Be, Big5, Gb18030 } stored = Stored::Gbk;
};

// A heading is 第, a number, a unit word and a separator, and may begin in mid-line. It runs up to
// the line feed, so a CR before that stays in the title. Six digits are accepted and seven are
// not: 第123456章 完 is listed, 第1234567章 完 gives the placeholder.
const ChapterCase kChapterCases[] = {
    {"LF line ends", "序\n第十二章 风起\n正文\n", {"第十二章 风起"}},
    {"CR LF line ends keep the CR", "第十二章 风起\r\n正文\r\n", {"第十二章 风起\r"}},
    {"a heading in mid-line", "他翻到第三章：开头\n", {"第三章：开头"}},
    {"seven digits are too many", "第1234567章 完\n", {}},
    {"six digits", "第123456章 完\n", {"第123456章 完"}},
    {"ideographic space", "第一百二十三回　完\n", {"第一百二十三回　完"}},
    {"no separator", "第一章标题\n", {}},
    {"a full-width comma starts with a separator byte", "第一章，标题\n", {"第一章，标题"}},
    {"every unit word, in book order",
     "第一卷 甲\n第二节.乙\n第三集:丙\n第四部、丁\n第五篇。戊\n第六回 己\n",
     {"第一卷 甲", "第二节.乙", "第三集:丙", "第四部、丁", "第五篇。戊", "第六回 己"}},
    {"no heading at all", "只是正文，没有章节。\n", {}},
    {"an empty book", "", {}},
    {"UTF-8 is converted first",
     "第一章 开始\n第二章 继续",
     {"第一章 开始", "第二章 继续"},
     ChapterCase::Stored::Utf8},
    {"UTF-8 with a byte-order mark", "第一章 开始\n", {"第一章 开始"}, ChapterCase::Stored::Utf8WithMark},
    {"UTF-16 with its mark",
     "序\r\n第一章 开始\r\n正文\r\n第二章 继续\r\n",
     {"第一章 开始\r", "第二章 继续\r"},
     ChapterCase::Stored::Utf16},
    {"UTF-16BE with its mark",
     "第一章 开始\n第二回 😂\n",
     {"第一章 开始", "第二回 😂"},
     ChapterCase::Stored::Utf16Be},
    {"Big5",
     test::TraditionalNovel(3),
     {"第一章 歸途\r", "第二章 歸途\r", "第三章 歸途\r"},
     ChapterCase::Stored::Big5},
    {"characters GBK lacks, UTF-8",
     "第一章 한국어 𠮷\n第二章：😂\n",
     {"第一章 한국어 𠮷", "第二章：😂"},
     ChapterCase::Stored::Utf8},
    {"characters GBK lacks, GB18030",
     "第一章 한국어 𠮷\n第二章：😂\n",
     {"第一章 한국어 𠮷", "第二章：😂"},
     ChapterCase::Stored::Gb18030},
    {"a character GBK lacks is no separator",
     "第一章😂\n第二章 对\n",
     {"第二章 对"},
     ChapterCase::Stored::Utf8},
};

// Turns the UTF-8 text of a case into the bytes of the book file, so one way of writing the
// expected titles serves every encoding.
std::string stored(const ChapterCase& c) {
    switch (c.stored) {
    case ChapterCase::Stored::Gbk:
        return Utf8ToGbkText(c.text);
    case ChapterCase::Stored::Utf8:
        return c.text;
    case ChapterCase::Stored::Utf8WithMark:
        return "\xEF\xBB\xBF" + c.text;
    case ChapterCase::Stored::Utf16:
        return test::Utf16Book(c.text);
    case ChapterCase::Stored::Utf16Be:
        return test::Utf16Book(c.text, true);
    case ChapterCase::Stored::Big5:
        return test::EncodeText(c.text, "CP950");
    case ChapterCase::Stored::Gb18030:
        return Utf8ToGb18030(c.text);
    }
    return {};
}

struct Chapters : BookFixture {};

TEST_F(Chapters, FindsHeadingsAsTheExpressionReadsThem) {
    for (const ChapterCase& c : kChapterCases) {
        SCOPED_TRACE(c.what);
        app.state.BookPath = book("book.txt", stored(c));
        // A title from an earlier book must not survive, even when the new book has no heading.
        app.state.ChapterTitles = {"stale"};
        DetectChapters(app);
        std::vector<std::string> expected;
        for (const std::string& t : c.titles)
            expected.push_back(t);
        if (expected.empty())
            expected.push_back("未搜索到小说章节...");
        EXPECT_EQ(app.state.ChapterTitles, expected);
        // The flag has to be off afterwards, because a search that finds it set does nothing.
        EXPECT_FALSE(app.state.LoadInProgress);
    }
}

// The headings of the whole text, read at once and searched in one go.
std::vector<std::string> wholeTextHeadings(const std::string& path) {
    // This shares the heading search with DetectChapters' expected result but decodes the file in
    // one go, so a difference can only come from the work in pieces.
    const std::string text = DecodeToUtf8(ReadFileText(path), DetectBookEncoding(path));
    std::vector<std::string> found;
    ForEachHeading(text, [&](std::string_view m) { found.emplace_back(m); });
    if (found.empty())
        found.push_back("未搜索到小说章节...");
    return found;
}

// The book is searched in pieces that end at line ends; whatever the piece
// size, the headings are those of the whole text.
TEST_F(Chapters, PiecewiseSearchFindsWhatTheWholeTextSearchFinds) {
    // Two of these lines with their breaks are 82 bytes, so the first heading after them starts
    // beyond a piece of up to 64 bytes, and the first piece cannot settle the encoding.
    const std::string ascii(40, 'a');
    const std::string gbkBook =
        Utf8ToGbkText("序\n第一章 甲\n正文正文\n他说第二章：乙\r\n第三回 丙丁戊己庚\n尾");
    // The bytes C3 A9 are é in UTF-8 but also a valid GBK pair, so they decide nothing, and later
    // bytes must give the verdict.
    const struct {
        const char* what;
        std::string bytes;
    } books[] = {
        {"GBK headings, one straddling every small piece size", gbkBook},
        {"UTF-8 decided in the first piece", "第一章 开始\n正文\n第二章 继续\n"},
        {"UTF-8 decided after many ASCII lines",
         ascii + "\n" + ascii + "\n第一章 开始\n" + ascii + "\n第二章 继续"},
        {"two-byte UTF-8 sequences, then a GBK verdict",
         "caf\xC3\xA9\n" + ascii + "\n" + Utf8ToGbkText("第一章 开始\n第二章 继续\n")},
        {"two-byte UTF-8 sequences, then a UTF-8 verdict", "caf\xC3\xA9\n" + ascii + "\n第一章 开始\n"},
        {"the text ends at a NUL", gbkBook + std::string("\0", 1) + Utf8ToGbkText("第九章 不在\n")},
        {"the text ends at a 0x1A of its own", gbkBook + "\n\x1A" + Utf8ToGbkText("第九章 不在\n")},
        {"a 0x1A that is a second byte ends nothing", gbkBook + "\n\x81\x1A" + Utf8ToGbkText("第九章 在\n")},
        {"a line far longer than a piece", std::string(300, 'x') + Utf8ToGbkText("第一章 长") +
                                               std::string(300, 'y') + "\n" + Utf8ToGbkText("第二章 短\n")},
        {"a byte-order mark", "\xEF\xBB\xBF" + ascii + "\n第一章 开始\n"},
    };
    for (const auto& b : books) {
        app.state.BookPath = book("book.txt", b.bytes);
        const std::vector<std::string> expected = wholeTextHeadings(app.state.BookPath);
        // With a size of 1 a piece still has to reach a line end, or headings and double-byte
        // characters would be cut. At the other end, 1 << 20 bytes hold any of these books whole.
        for (const std::size_t pieceBytes :
             {std::size_t{1}, std::size_t{5}, std::size_t{13}, std::size_t{64}, std::size_t{1} << 20}) {
            SCOPED_TRACE(std::string(b.what) + ", pieces of " + std::to_string(pieceBytes));
            DetectChapters(app, pieceBytes);
            EXPECT_EQ(app.state.ChapterTitles, expected);
        }
    }
}

// The old end-of-file mark ends the search only where it is a character of
// its own: as the second byte of a double-byte character (GBK 81 1A) the
// headings after it are listed.
TEST_F(Chapters, A1AThatIsASecondByteEndsNothing) {
    // The heading after 81 1A is listed, while the one after the lone 1A is not.
    app.state.BookPath = book("book.txt", Utf8ToGbkText("第一章 甲\n") + "\x81\x1A" +
                                              Utf8ToGbkText("\n第二章 乙\n\x1A第三章 丙\n"));
    DetectChapters(app);
    EXPECT_EQ(app.state.ChapterTitles, (std::vector<std::string>{"第一章 甲", "第二章 乙"}));
}

// A book whose first piece (1 MiB) is ASCII and whose chapters are UTF-8
// after it is searched as UTF-8, whether it was loaded or not.
TEST_F(Chapters, ABookThatIsAsciiForItsFirstPieceIsSearchedInWhatFollows) {
    std::string bytes;
    // 1200 * 1024 is 1228800 bytes, more than the 1048576 of the first piece, so the headings lie
    // in the second.
    while (bytes.size() < 1200 * 1024)
        bytes += "An ASCII preface line, long enough to fill a piece.\r\n";
    app.state.BookPath = book("book.txt", bytes + "第一章 开始\r\n正文\r\n第二章 继续\r\n");
    DetectChapters(app);
    EXPECT_EQ(app.state.ChapterTitles, (std::vector<std::string>{"第一章 开始\r", "第二章 继续\r"}));
}

// A file that cannot be read ends like a book without headings, not in an error.
TEST_F(Chapters, AnUnreadableBookGetsThePlaceholder) {
    app.state.BookPath = dir.file("missing.txt");
    DetectChapters(app);
    EXPECT_EQ(app.state.ChapterTitles, std::vector<std::string>{"未搜索到小说章节..."});
}

TEST_F(Chapters, AnEpubBookKeepsItsTitles) {
    // The file holds a heading that a text search would find, so unchanged titles show that none
    // took place. The empty list stays empty too: not even the placeholder is added.
    app.state.BookIsEpub = true;
    app.state.BookPath = book("book.epub", "第一章 开始\n");
    for (const std::vector<std::string>& titles :
         {std::vector<std::string>{"From the navigation"}, std::vector<std::string>{}}) {
        app.state.ChapterTitles = titles;
        DetectChapters(app);
        EXPECT_EQ(app.state.ChapterTitles, titles);
    }
}

TEST_F(Chapters, WaitsForARunningLoad) {
    app.state.BookPath = book("book.txt", "第一章 开始\n");
    app.state.ChapterTitles = {"kept"};
    // With a load running the call returns without searching; otherwise 第一章 开始 would replace the
    // kept title.
    app.state.LoadInProgress = true;
    DetectChapters(app);
    EXPECT_EQ(app.state.ChapterTitles, std::vector<std::string>{"kept"});
}

// Case is ignored, so B finds "b" and a. finds "AA". Each search goes on where the last match
// ended: after "aX" comes "a\n", where the dot takes the line break.
TEST(RegexMatches, ResumesAfterEachMatchAndLetsDotMatchLineBreaks) {
    std::vector<std::string> found;
    EXPECT_TRUE(ForEachMatch("aXa\nbAAb", "a.|B", [&](std::string_view m) { found.emplace_back(m); }));
    EXPECT_EQ(found, (std::vector<std::string>{"aX", "a\n", "b", "AA", "b"}));
}

// An expression that backtracks without end makes the engine give up; what it
// found before stands and nothing crashes.
TEST(RegexMatches, AnEngineThatGivesUpKeepsTheMatchesFoundSoFar) {
    // Both "ab" are found before the 64 x characters, which (x+x+)+ can split in a vast number of
    // ways without ever reaching a y. The result false tells the caller that the search did not
    // finish.
    const std::string text = "ab ab " + std::string(64, 'x');
    std::vector<std::string> found;
    EXPECT_FALSE(ForEachMatch(text, "ab|(x+x+)+y", [&](std::string_view m) { found.emplace_back(m); }));
    EXPECT_EQ(found, (std::vector<std::string>{"ab", "ab"}));

    found.clear();
    // An expression that does not compile also returns false, but with no match reported.
    EXPECT_FALSE(ForEachMatch(text, "(unclosed", [&](std::string_view m) { found.emplace_back(m); }));
    EXPECT_TRUE(found.empty());
}

} // namespace
} // namespace tav
