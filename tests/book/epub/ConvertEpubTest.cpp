#include "book/epub/ConvertEpub.h"

#include "book/LoadBook.h"
#include "book/epub/UnpackDirectory.h"
#include "book/zip/ZipReader.h"
#include "host/text/GbkCodec.h"
#include "host/text/Unicode.h"
#include "reader/OpenBook.h"
#include "tests/book/epub/EpubFixture.h"
#include "tests/book/zip/RawZip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace tav {
namespace {

using test::ArchiveWriter;
using test::Label;
using test::NavPoint;
using test::NcxText;
namespace fs = std::filesystem;

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// A content file of more than 2,048 bytes whose text is its heading and 150
// paragraphs of line, one a line, joined by CR LF.
std::string chapterXhtml(const std::string& heading, const std::string& line) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<html xmlns=\"http://www.w3.org/1999/xhtml\">\r\n"
           "<head><title></title></head>\r\n<body>\r\n<h1>" +
           heading + "</h1>\r\n" + repeat("<p>" + line + "</p>\r\n", 150) + "</body>\r\n</html>\r\n";
}
std::string chapterText(const std::string& heading, const std::string& line) {
    return heading + repeat("\r\n" + line, 150);
}

const ArchiveWriter::Entry kMimetype{"mimetype", "application/epub+zip", {}, false, 0};
const ArchiveWriter::Entry kContainer{
    "META-INF/container.xml",
    "<?xml version=\"1.0\"?><container><rootfiles><rootfile full-path=\"OEBPS/content.opf\"/></rootfiles>"
    "</container>"};

// A small book of two chapters in OEBPS/.
std::vector<ArchiveWriter::Entry> twoChapters() {
    return {kMimetype,
            kContainer,
            {"OEBPS/toc.ncx",
             NcxText("小书", {{Label("第一章"), "Text/ch1.xhtml"}, {Label("第二章"), "Text/ch2.xhtml"}})},
            {"OEBPS/Text/ch1.xhtml", chapterXhtml("第一章", "山路弯弯。")},
            {"OEBPS/Text/ch2.xhtml", chapterXhtml("第二章", "雨落风起。")}};
}

using ConvertEpubTest = test::EpubFixture;

// The edge cases of a book: a short cover page, a preface, two navigation
// points into one file, a label that is not a chapter, LF-only text, GBK text,
// markup that is not markup, and labels with inner spaces and line breaks.
TEST_F(ConvertEpubTest, ConvertsContentFilesInNavigationOrder) {
    const std::string ch1 =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<html>\r\n<head><title>第一章</title></head>\r\n"
        "<body>\r\n<h1 id=\"a\">第一章 开始</h1>\r\n\r\n\r\n<p>甲 &lt; 乙</p>\r\n"
        "<p>丙 < 丁\r\n戊 > 己</p>\r\n" +
        repeat("<p id=\"b\">山路弯弯。</p>\r\n", 150) + "</body>\r\n</html>\r\n";
    // Two navigation points into the file: it is read once, and its text
    // is cut where the second begins, so a jump lands there.
    const std::string ch1a = "第一章 开始\r\n甲 < 乙\r\n丙 < 丁 戊 > 己";
    const std::string ch1b = "山路弯弯。" + repeat("\r\n山路弯弯。", 149);
    const std::string ch2 = "<html><body>\n<h1>第二章 深入</h1>\n\n\n<p>雨落。</p>\n" +
                            repeat("<p>风起。</p>\n", 200) + "</body></html>\n";
    const std::string ch2Text = "第二章 深入\r\n雨落。" + repeat("\r\n风起。", 200);
    // A content file in GBK, as some books made for Chinese readers have.
    const std::string ch3 = Utf8ToGbkText("<html><body>\r\n<p>第三章</p>\r\n" +
                                          repeat("<p>风起。</p>\r\n", 200) + "</body></html>");
    const std::string ch3Text = "第三章" + repeat("\r\n风起。", 200);
    const std::string ncx = NcxText("边缘之书", {{Label("封面"), "Text/cover.xhtml"},
                                                 {Label("前言"), "Text/preface.xhtml"},
                                                 {Label("第一章  开始\r\n      上篇"), "Text/ch1.xhtml#a"},
                                                 {Label("第一章 下篇"), "Text/ch1.xhtml#b"},
                                                 {Label("章节目录"), "Text/ch2.xhtml"},
                                                 {Label("第零章"), "Text/intro.xhtml"},
                                                 {"<TEXT>第三章 归途</TEXT>", "Text/ch3.html"}});
    const std::string path = writeBook(
        "边缘之书.epub", {kMimetype,
                          kContainer,
                          {"OEBPS/toc.ncx", ncx},
                          {"OEBPS/Text/cover.xhtml", "<html><body><img src=\"c.jpg\"/></body></html>"},
                          {"OEBPS/Text/preface.xhtml", chapterXhtml("前言", "写在前面。")},
                          {"OEBPS/Text/intro.xhtml", chapterXhtml("第零章", "本书简介如下。")},
                          {"OEBPS/Text/ch1.xhtml", ch1},
                          {"OEBPS/Text/ch2.xhtml", ch2},
                          {"OEBPS/Text/ch3.html", ch3}});
    const auto before = runTree();
    watchRunDirectory();
    app.state.BookPath = path;
    ConvertEpub(app);

    AppState& s = app.state;
    EXPECT_EQ(s.TextChunks, (std::vector<std::string>{ch1a, ch1b, ch2Text, ch3Text}));
    // Trimmed; inside, the label's white space stays (the XML reader makes
    // its CR LF one LF).
    const std::vector<std::string> titles{"边缘之书",    "封面",   "第一章  开始\n      上篇",
                                          "第一章 下篇", "第零章", "第三章 归途"};
    EXPECT_EQ(s.ChapterTitles, titles);
    // The book's title leads to its start, a dropped file to the text after it.
    EXPECT_EQ(s.ChapterChunks, (std::vector<int>{0, 0, 0, 1, 3, 3}));
    EXPECT_EQ(s.NcxPath, run.path() + "/" + "边缘之书" + "/OEBPS/toc.ncx");
    EXPECT_FALSE(s.LoadInProgress);

    // Unpacked into a directory named after the book, which is gone again.
    EXPECT_EQ(namesSeenDuringConversion, (std::set<std::string>{"Ebook.ini", "边缘之书"}));
    EXPECT_EQ(runTree(), before);
    // Events are processed for every directory looked into (the book's root,
    // META-INF, OEBPS) and after every content file, each read once (and
    // while a file still being read is waited for).
    EXPECT_GE(host.pendingEventRuns(), 3 + 6);
}

TEST_F(ConvertEpubTest, PaintsTheLoadingScreenAndItsProgress) {
    app.state.BookPath = writeBook("小书.epub", twoChapters());
    ConvertEpub(app);
    ASSERT_EQ(app.state.TextChunks.size(), 2u);
    std::vector<std::tuple<int, int, std::string, int>> texts;
    for (const DrawCall& c : host.fakeCanvas().screen())
        if (c.kind == DrawCall::Kind::Text)
            texts.emplace_back(c.x, c.y, c.text, c.font.size);
    const int size = app.state.CanvasFont.size;
    const std::vector<std::tuple<int, int, std::string, int>> expected{
        {24, 6, "小书", 10},
        {20, 32, "小说加载中,请耐心等候...", size},
        {20, 72, "小说加载30%...", size},
        {20, 112, "小说加载60%...", size},
    };
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(host.fakeCanvas().font().face, "宋体");
}

// Books made by a tool no one here wrote: pandoc, from a Chinese Markdown text.
class PandocBookTest : public test::EpubFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(PandocBookTest, GivesOneChunkPerChapter) {
    if (std::system("pandoc --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pandoc is not installed (scripts/install-deps.sh installs it)";
    const std::vector<std::pair<std::string, std::string>> chapters{
        {"第一章 入山", "山路弯弯，云雾缭绕，行人稀少。"},
        {"第二章 遇雨", "雨落山林，溪水渐涨，鸟雀无声。"},
        {"第三章 归来", "天色放晴，炊烟升起，故人相迎。"},
    };
    std::string markdown = "---\ntitle: 山中小记\nauthor: 无名氏\nlang: zh-CN\n---\n\n";
    for (const auto& [heading, line] : chapters) {
        markdown += "# " + heading + "\n\n";
        for (int i = 1; i <= 40; ++i)
            markdown += line + "第" + std::to_string(i) + "段。\n\n";
    }
    library.write("book.md", markdown);
    const std::string epub = bookPath("山中小记.epub");
    const std::string command = "pandoc -f markdown -t " + std::string(GetParam()) + " -o '" +
                                NativePath(epub) + "' '" + library.file("book.md") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const auto before = runTree();
    app.state.BookPath = epub;
    ConvertEpub(app);

    // The title page is too short to count; each chapter is one chunk, and
    // the book's text is the source's: every heading and paragraph, one a
    // line, and nothing else (no file name, no style sheet).
    const AppState& s = app.state;
    ASSERT_EQ(s.TextChunks.size(), chapters.size());
    std::string source;
    for (const auto& [heading, line] : chapters) {
        source += (source.empty() ? "" : "\r\n") + heading;
        for (int i = 1; i <= 40; ++i)
            source += "\r\n" + line + "第" + std::to_string(i) + "段。";
    }
    std::string pages;
    for (const std::string& chunk : s.TextChunks)
        pages += (pages.empty() ? "" : "\r\n") + chunk;
    EXPECT_EQ(pages, source);
    // The book title twice (the document and the title page), then the
    // chapters, each at its chunk.
    const std::vector<std::string> titles{"山中小记", "山中小记", chapters[0].first, chapters[1].first,
                                          chapters[2].first};
    EXPECT_EQ(s.ChapterTitles, titles);
    EXPECT_EQ(s.ChapterChunks, (std::vector<int>{0, 0, 0, 1, 2}));
    EXPECT_EQ(runTree(), before);
}

INSTANTIATE_TEST_SUITE_P(Pandoc, PandocBookTest, ::testing::Values("epub2", "epub3"));

// A book Python tools make with ebooklib: EPUB 3 with both navigations, its
// navigation document first in the spine, references in the text.
TEST_F(ConvertEpubTest, ConvertsAnEbooklibBook) {
    if (std::system("/usr/bin/python3 -c 'import ebooklib' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-ebooklib is not installed (scripts/install-deps.sh installs it)";
    const std::string epub = bookPath("ebooklib.epub");
    const std::string command =
        std::string("/usr/bin/python3 ") + TAVRELO_EBOOKLIB_SCRIPT + " '" + NativePath(epub) + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    app.state.BookPath = epub;
    ConvertEpub(app);

    const std::vector<std::pair<std::string, std::string>> chapters{
        {"第一章 入山", "山路弯弯 & 云雾缭绕 <行人稀少>"},
        {"第二章 遇雨", "雨落山林，溪水渐涨，鸟雀无声。"},
        {"第三章 归来", "天色放晴，炊烟升起，故人相迎。"},
    };
    std::vector<std::string> expected;
    for (const auto& [heading, line] : chapters) {
        std::string text = heading;
        for (int i = 1; i <= 40; ++i)
            text += "\r\n" + line + "第" + std::to_string(i) + "段。";
        expected.push_back(text);
    }
    EXPECT_EQ(app.state.TextChunks, expected); // the short navigation document gives none
    EXPECT_EQ(app.state.ChapterTitles, (std::vector<std::string>{"山中小记", chapters[0].first,
                                                                 chapters[1].first, chapters[2].first}));
    EXPECT_EQ(app.state.ChapterChunks, (std::vector<int>{0, 0, 1, 2}));
}

// A manual that a Debian package ships as EPUB 2 (live-manual-epub, version
// 2:20151217.2 in Debian 12): 190 navigation points, 26 of them into pages of
// 2,048 bytes or less, and many into one chapter file at different anchors.
TEST_F(ConvertEpubTest, ConvertsAnEpubADebianPackageShips) {
    const std::string manual = "/usr/share/doc/live-manual/epub/live-manual.en.epub";
    if (!fs::exists(manual))
        GTEST_SKIP() << "live-manual-epub is not installed (scripts/install-deps.sh installs it)";
    fs::copy_file(manual, library.file("live-manual.en.epub"));
    const auto before = runTree();
    app.state.BookPath = bookPath("live-manual.en.epub");
    ConvertEpub(app);

    const AppState& s = app.state;
    ASSERT_EQ(s.ChapterTitles.size(), 192u);
    EXPECT_EQ(s.ChapterTitles[0], "Live Systems Manual");
    EXPECT_EQ(s.ChapterTitles[1], "Live Systems Project <debian-live@lists.debian.org>");
    EXPECT_EQ(s.ChapterTitles[2], "Table of Contents");
    EXPECT_EQ(s.ChapterTitles[6], "1. About this manual");
    // Every file once, cut where a navigation point leads into it: the chunks
    // of a chapter follow one another, none repeats.
    EXPECT_NE(s.TextChunks[0].find("Live Systems Manual"), std::string::npos);
    ASSERT_EQ(s.ChapterChunks.size(), s.ChapterTitles.size());
    for (std::size_t i = 0; i + 1 < s.ChapterChunks.size(); ++i)
        EXPECT_LE(s.ChapterChunks[i], s.ChapterChunks[i + 1]) << i;
    const std::set<std::string> distinct(s.TextChunks.begin(), s.TextChunks.end());
    EXPECT_EQ(distinct.size(), s.TextChunks.size());
    // A chapter's chunk begins with its heading.
    const int about = s.ChapterChunks[6];
    ASSERT_GE(about, 0);
    EXPECT_NE(s.TextChunks[static_cast<std::size_t>(about)].find("1. About this manual"), std::string::npos);
    // No markup, no reference, and blank lines only where the book has them.
    std::size_t lines = 0, blank = 0;
    for (std::string chunk : s.TextChunks) {
        // The title page escapes the address twice ("&amp;lt;"): its text is
        // "&lt;", as every reader shows it.
        if (const std::size_t at = chunk.find("&lt;debian-live@lists.debian.org&gt;");
            at != std::string::npos)
            chunk.erase(at, 4);
        if (const std::size_t at = chunk.find("debian.org&gt;"); at != std::string::npos)
            chunk.erase(at + 10, 4);
        EXPECT_EQ(chunk.find("<p"), std::string::npos);
        EXPECT_EQ(chunk.find("</"), std::string::npos);
        for (const char* reference : {"&lt;", "&gt;", "&amp;", "&quot;", "&#", "&nbsp;"})
            EXPECT_EQ(chunk.find(reference), std::string::npos) << reference;
        std::size_t from = 0;
        while (true) {
            const std::size_t end = chunk.find("\r\n", from);
            ++lines;
            blank += (end == std::string::npos ? chunk.size() : end) == from;
            if (end == std::string::npos)
                break;
            from = end + 2;
        }
    }
    EXPECT_LT(blank * 50, lines) << blank << " blank of " << lines; // under 2 %
    EXPECT_EQ(runTree(), before);
}

TEST_F(ConvertEpubTest, WhatIsNotAReadableBookGivesNoChunk) {
    struct Case {
        const char* what;
        std::string file; // GBK
        std::vector<ArchiveWriter::Entry> entries;
        std::string plainBytes; // written instead when there are no entries
    };
    const Case cases[] = {
        {"a text file whose name is not *.txt", "小说.TXT", {}, "第一章 开始\r\n正文。\r\n"},
        {"a missing file", "missing.epub", {}, ""},
        {"an EPUB 3 book without toc.ncx",
         "nav-only.epub",
         {kMimetype,
          kContainer,
          {"OEBPS/nav.xhtml",
           "<nav epub:type=\"toc\"><ol><li><a href=\"ch1.xhtml\">第一章</a></li></ol></nav>"},
          {"OEBPS/ch1.xhtml", chapterXhtml("第一章", "山路弯弯。")}},
         ""},
        {"toc.ncx only in a hidden directory",
         "hidden.epub",
         {kMimetype,
          {".hidden/toc.ncx", NcxText("书", {{Label("第一章"), "ch1.xhtml"}})},
          {".hidden/ch1.xhtml", chapterXhtml("第一章", "山路弯弯。")}},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.entries.empty())
            writeBook(c.file, c.entries);
        else if (!c.plainBytes.empty())
            library.write(NativePath(c.file), c.plainBytes);
        // What the previous book left must not show.
        app.state.TextChunks = {"前一本书"};
        app.state.ChapterTitles = {"旧章节"};
        app.state.NcxPath = "/earlier/book/toc.ncx";
        const auto before = runTree();
        app.state.BookPath = bookPath(c.file);
        ConvertEpub(app);
        EXPECT_TRUE(app.state.TextChunks.empty());
        EXPECT_TRUE(app.state.ChapterTitles.empty());
        EXPECT_EQ(app.state.NcxPath, "/earlier/book/toc.ncx"); // only a find changes it
        EXPECT_EQ(runTree(), before);
    }
}

TEST_F(ConvertEpubTest, FindsTheNavigationFileInAnyCase) {
    app.state.BookPath =
        writeBook("upper.epub", {kMimetype,
                                 {"OEBPS/TOC.NCX", NcxText("书", {{Label("第一章"), "ch1.xhtml"}})},
                                 {"OEBPS/ch1.xhtml", chapterXhtml("第一章", "山路弯弯。")}});
    ConvertEpub(app);
    EXPECT_EQ(app.state.TextChunks, std::vector<std::string>{chapterText("第一章", "山路弯弯。")});
    EXPECT_EQ(app.state.NcxPath, run.path() + "/upper/OEBPS/TOC.NCX");
}

// The unpack directory is always one the conversion made itself; whatever
// stood in the run directory before stays as it was.
TEST_F(ConvertEpubTest, UnpacksIntoAFreshDirectoryOnly) {
    fs::create_directories(run.file("Book/OEBPS"));
    run.write("Book/OEBPS/notes.txt", "mine");
    run.write("Plain", "a file");
    fs::create_symlink(library.path(), run.file("Linked"));
    struct Case {
        const char* file;
        bool namedAfterBook;
    };
    const Case cases[] = {
        {"New.epub", true},
        {"Book.epub", false},   // a directory stands there
        {"Plain.epub", false},  // a file stands there
        {"Linked.epub", false}, // a link to another directory
        {".epub", false},
        {"..epub", false},
        {"...epub", false}, // "", "." and ".."
        // A directory left by a kill must never stand where a state file belongs.
        {"Bookmark.lst.epub", false},
        {"Ebook.ini.epub", false},
        {"bookmark.LST.epub", false},
        {"Bookmark.lst.bak.epub", false},
        {".Bookmark.lst.tmp-a1b2c3.epub", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = bookPath(c.file);
        {
            ArchiveWriter writer(NativePath(path));
            for (const auto& e : twoChapters())
                writer.add(e);
        }
        const auto before = runTree();
        const auto libraryBefore = test::FileTree(library.path());
        namesSeenDuringConversion.clear();
        watchRunDirectory();
        app.state.BookPath = path;
        ConvertEpub(app);
        EXPECT_EQ(app.state.TextChunks.size(), 2u);
        EXPECT_EQ(runTree(), before);
        EXPECT_EQ(test::FileTree(library.path()), libraryBefore);

        std::set<std::string> added;
        for (const std::string& name : namesSeenDuringConversion)
            if (!fs::exists(fs::symlink_status(run.file(name))))
                added.insert(name);
        ASSERT_EQ(added.size(), 1u);
        if (c.namedAfterBook)
            EXPECT_EQ(*added.begin(), "New");
        else
            EXPECT_TRUE(added.begin()->starts_with("tavrelo-epub-")) << *added.begin();
        fs::remove(NativePath(path));
    }
}

// Only directories that carry the conversion's marker are its leftovers.
TEST_F(ConvertEpubTest, LeftoverUnpackDirectoriesGoAndNothingElse) {
    const auto mark = [&](const std::string& directory) {
        fs::create_directories(run.file(directory + "/OEBPS"));
        run.write(directory + "/" + kUnpackMarker, "");
        run.write(directory + "/OEBPS/ch1.xhtml", "text");
    };
    mark("Bookmark.lst"); // killed while unpacking a book of that name
    mark("tavrelo-epub-a1b2c3");
    fs::create_directories(run.file("Mine/sub"));
    run.write("Mine/sub/" + std::string(kUnpackMarker), ""); // marked below the top: not a leftover
    fs::create_directories(run.file("tavrelo-epub-zzzzzz")); // unmarked
    fs::create_directories(run.file("Fake"));
    fs::create_symlink(library.path(), run.file("Fake/" + std::string(kUnpackMarker)));
    library.write("keep.txt", "keep");
    library.write(kUnpackMarker, "");
    fs::create_symlink(library.path(), run.file("Linked")); // a link to a marked directory
    run.write("Ebook.ini", "[x]\r\n");

    RemoveLeftoverUnpackDirectories(run.path());

    EXPECT_FALSE(fs::exists(run.file("Bookmark.lst")));
    EXPECT_FALSE(fs::exists(run.file("tavrelo-epub-a1b2c3")));
    for (const char* kept : {"Mine/sub", "tavrelo-epub-zzzzzz", "Fake", "Linked", "Ebook.ini"})
        EXPECT_TRUE(fs::exists(fs::symlink_status(run.file(kept)))) << kept;
    EXPECT_EQ(library.read("keep.txt"), "keep");
}

TEST_F(ConvertEpubTest, NeverReadsOrWritesOutsideTheBook) {
    // Content addresses that climb out of the unpacked book, and archive
    // entries that would be written beside it.
    run.write("outside.html", repeat("不该读到的文字。", 400));
    const std::string ncx = NcxText("书", {{Label("第一章"), "../../outside.html"},
                                           {Label("第二章"), "../OEBPS/Text/ch2.xhtml"},
                                           {Label("第三章"), "Text/../../../outside.html"}});
    const std::string bytes =
        test::BuildRawZip({{"mimetype", "application/epub+zip"},
                           {"OEBPS/toc.ncx", ncx},
                           {"OEBPS/Text/ch2.xhtml", chapterXhtml("第二章", "雨落风起。")},
                           {"../escaped.txt", "x"},
                           {"../../escaped.txt", "x"},
                           {run.file("absolute.txt"), "x"}});
    library.write("hostile.epub", bytes);
    const auto before = runTree();
    app.state.BookPath = bookPath("hostile.epub");
    ConvertEpub(app);
    EXPECT_EQ(app.state.TextChunks, std::vector<std::string>{chapterText("第二章", "雨落风起。")});
    EXPECT_EQ(runTree(), before);
    EXPECT_FALSE(fs::exists(fs::path(run.path()).parent_path() / "escaped.txt"));
}

// An entry that fails its check was once shown garbled and stopped the
// unpacking, so the chapters after it were lost without a word.
TEST_F(ConvertEpubTest, ADamagedEntryIsLeftOutAndTheUserToldOnce) {
    const std::string ncx = NcxText("书", {{Label("第一章"), "Text/ch1.xhtml"},
                                           {Label("第二章"), "Text/ch2.xhtml"},
                                           {Label("第三章"), "Text/ch3.xhtml"}});
    library.write(
        "damaged.epub",
        test::BuildRawZip({{"mimetype", "application/epub+zip"},
                           {"OEBPS/toc.ncx", ncx},
                           {"OEBPS/Text/ch1.xhtml", chapterXhtml("第一章", "山路弯弯。")},
                           {"OEBPS/Text/ch2.xhtml", chapterXhtml("第二章", "雨落风起。"), true, 0x12345678u},
                           {"OEBPS/Text/ch3.xhtml", chapterXhtml("第三章", "天色放晴。")}}));
    AppState& s = app.state;
    s.WindowWidth = 400;
    s.FontSize = 10;
    s.LinesPerPage = 21;
    const std::string notice = "此电子书已损坏,部分内容缺失！";
    const auto told = [&] {
        return std::count_if(host.messages().begin(), host.messages().end(),
                             [&](const FakeHost::Message& m) { return m.text == notice; });
    };

    OpenDroppedBook(app, bookPath("damaged.epub"));
    EXPECT_EQ(s.TextChunks, (std::vector<std::string>{chapterText("第一章", "山路弯弯。"),
                                                      chapterText("第三章", "天色放晴。")}));
    EXPECT_GT(s.PageCount, 0);
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(told(), 1);
    EXPECT_EQ(host.messages()[0].style, msgbox::kOk);
    EXPECT_FALSE(host.messages()[0].onTopWhileShown);
    EXPECT_TRUE(host.alwaysOnTop());

    // Laid out again (another page size), the book says nothing more; a whole
    // book says nothing at all.
    ASSERT_TRUE(LoadBook(app, s.BookPath));
    OpenDroppedBook(app, writeBook("whole.epub", twoChapters()));
    EXPECT_EQ(s.TextChunks.size(), 2u);
    EXPECT_EQ(host.messages().size(), 1u);
}

TEST_F(ConvertEpubTest, AnArchiveBeyondTheBudgetGivesWhatWasUnpacked) {
    app.state.ZipReader = std::make_shared<ZipReader>();
    app.state.ZipReader->SetLimits({.maxBytes = 64 << 10, .maxEntries = 100});
    auto entries = twoChapters();
    entries.push_back({"OEBPS/Images/huge.bin", std::string(1 << 20, 'x')});
    entries.push_back({"OEBPS/Text/ch3.xhtml", chapterXhtml("第三章", "天色放晴。")});
    app.state.BookPath = writeBook("budget.epub", entries);
    const auto before = runTree();
    ConvertEpub(app);
    EXPECT_EQ(app.state.TextChunks, (std::vector<std::string>{chapterText("第一章", "山路弯弯。"),
                                                              chapterText("第二章", "雨落风起。")}));
    EXPECT_EQ(runTree(), before);
    EXPECT_EQ(app.state.BookNotice, "此电子书过大,只载入了部分内容！"); // said once the book opens
}

// A content file of hundreds of megabytes once took gigabytes of memory; a
// book opens with what fits the limits, and says so.
TEST_F(ConvertEpubTest, ABookBeyondItsTextLimitsOpensWithWhatFits) {
    const auto longChapter = [](const std::string& heading) {
        std::string body;
        for (int i = 0; i < 2000; ++i)
            body += "<p>第" + std::to_string(i) + "句，山路弯弯。</p>\r\n";
        return "<html><body><h1>" + heading + "</h1>\r\n" + body + "</body></html>\r\n";
    };
    app.state.BookPath =
        writeBook("long.epub", {{"OEBPS/toc.ncx", NcxText("书", {{Label("一"), "ch1.xhtml"},
                                                                 {Label("二"), "ch2.xhtml"},
                                                                 {Label("三"), "ch3.xhtml"}})},
                                {"OEBPS/ch1.xhtml", chapterXhtml("第一章", "山路弯弯。")},
                                {"OEBPS/ch2.xhtml", longChapter("第二章")},
                                {"OEBPS/ch3.xhtml", chapterXhtml("第三章", "天色放晴。")}});
    const std::string ch1 = chapterText("第一章", "山路弯弯。");
    const struct {
        const char* what;
        EpubLimits limits;
        std::size_t chunks;
    } cases[] = {
        {"a file beyond the file limit gives its first part", {.maxFileBytes = 16 << 10}, 3},
        {"the text limit ends the book", {.maxFileBytes = 16 << 10, .maxTextBytes = 6 << 10}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ConvertEpub(app, c.limits);
        const std::vector<std::string>& chunks = app.state.TextChunks;
        ASSERT_EQ(chunks.size(), c.chunks);
        EXPECT_EQ(chunks[0], ch1);
        // The long chapter's first part, cut between characters: it ends on a
        // whole line ("。") or a whole character.
        const std::string part = chunks[1];
        EXPECT_EQ(part.substr(0, 9), "第二章");
        EXPECT_LT(part.size(), std::size_t{16} << 10);
        EXPECT_TRUE(IsWellFormedUtf8(part));
        std::size_t text = 0;
        for (const std::string& chunk : chunks)
            text += chunk.size();
        EXPECT_LE(text, c.limits.maxTextBytes);
        EXPECT_EQ(app.state.BookNotice, "此电子书过大,只载入了部分内容！");
    }
    ConvertEpub(app); // within the usual limits: all of it, and nothing to say
    EXPECT_EQ(app.state.TextChunks.size(), 3u);
    EXPECT_EQ(app.state.BookNotice, "");
}

TEST_F(ConvertEpubTest, AnUnclosedMarkupBeforeMegabytesOfTextKeepsTheChapter) {
    // An unclosed "<" before megabytes of text, in a chapter and in the
    // navigation file.
    const std::string flood(4 << 20, 'a');
    const std::string ch1 = chapterXhtml("第一章", "山路弯弯。") + "<" + flood;
    const std::string ncx = NcxText("书", {{Label("第一章"), "Text/ch1.xhtml"}}) + "<text>src=\"" + flood;
    app.state.BookPath = writeBook("flood.epub", {{"OEBPS/toc.ncx", ncx}, {"OEBPS/Text/ch1.xhtml", ch1}});
    ConvertEpub(app);
    // The "<" opens a tag that never ends: a reader shows nothing of it; the
    // chapter before it stands whole.
    EXPECT_EQ(app.state.TextChunks, std::vector<std::string>{chapterText("第一章", "山路弯弯。")});
    EXPECT_EQ(app.state.ChapterTitles, (std::vector<std::string>{"书", "第一章"}));
}

TEST_F(ConvertEpubTest, AConversionRequestedMeanwhileIsRefused) {
    const std::string first = writeBook("first.epub", twoChapters());
    const std::string second = writeBook("second.epub", {{"toc.ncx", NcxText("二", {})}});
    int nested = 0;
    host.onPendingEvents([&] {
        if (nested++ == 0) {
            app.state.BookPath = second;
            ConvertEpub(app); // a book dropped on the window while converting
            app.state.BookPath = first;
        }
    });
    app.state.BookPath = first;
    ConvertEpub(app);
    EXPECT_EQ(app.state.TextChunks.size(), 2u);
    EXPECT_EQ(app.state.ChapterTitles.front(), "小书");
    EXPECT_FALSE(app.state.LoadInProgress);
}

} // namespace
} // namespace tav
