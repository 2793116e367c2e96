// Small EPUB books in the shapes real tools and hand-made books have, each
// showing what a reader shows of it.
#include "book/epub/ConvertEpub.h"

#include "bookmarks/ListPanel.h"
#include "reader/ListActions.h"
#include "reader/OpenBook.h"
#include "tests/book/epub/EpubFixture.h"
#include "tests/support/EncodeText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav {
namespace {

using test::ArchiveWriter;
using test::Label;
using test::ManifestItem;
using test::NavXhtml;
using test::NcxText;
using test::OpfText;

// Builds EPUB archives from literal entries and checks what ConvertEpub and the chapter list make
// of them. page() writes a chapter's markup and pageText() the text expected back, so a change to
// one usually needs the same change in the other. bookCases() pairs each archive with its expected
// chunks, titles and chapter positions, and the first test converts them in turn on one app
// object. The second test opens a single book through OpenDroppedBook and jumps from each row of
// the list, looking for the chapter's first line on the screen.
const ArchiveWriter::Entry kMimetype{"mimetype", "application/epub+zip", {}, false, 0};
const ArchiveWriter::Entry kContainer{"META-INF/container.xml",
                                      "<?xml version=\"1.0\"?>\n<container version=\"1.0\" "
                                      "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
                                      "  <rootfiles>\n    <rootfile full-path=\"OEBPS/content.opf\" "
                                      "media-type=\"application/oebps-package+xml\"/>\n"
                                      "  </rootfiles>\n</container>\n"};

// Paragraphs in a chapter file: enough to make it longer than 2,048 bytes in
// GBK and Big5 too.
constexpr int kParagraphs = 100;

// line + number, for the numbers from first to last, joined by CR LF.
std::string lines(const std::string& line, int first, int last) {
    std::string out;
    // The separator goes before every line but the first, so the result has no CR LF at its end;
    // the expected chunks rely on that. A range with first above last gives an empty string.
    for (int i = first; i <= last; ++i)
        out += (i > first ? "\r\n" : "") + line + std::to_string(i);
    return out;
}

// A chapter file as most tools write it: a title that is the file's name, a
// style sheet, a script, and markup with line breaks between the tags.
std::string page(const std::string& file, const std::string& heading, const std::string& line,
                 const std::string& declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>") {
    std::string body;
    // In GBK a paragraph of four Chinese characters takes 26 bytes plus its number: 100 of them
    // come to 2,792 bytes, above the 2,048 even without the head.
    for (int i = 1; i <= kParagraphs; ++i)
        body += "  <p>\n    " + line + std::to_string(i) + "\n  </p>\n";
    // The declaration is only text here: the string stays UTF-8 whatever encoding it names, and a
    // caller that passes another one must encode the result itself. The title, style and script
    // are there to be dropped, since pageText() has none of them.
    return declaration + "\n<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n  <title>" + file +
           "</title>\n  <style>code{white-space: pre-wrap;}</style>\n  <script>var x = 1;</script>\n</head>\n"
           "<body>\n<section>\n  <h1 id=\"top\">" +
           heading + "</h1>\n" + body + "</section>\n</body>\n</html>\n";
}
std::string pageText(const std::string& heading, const std::string& line) {
    // The line breaks and indentation that page() puts inside each paragraph are not expected in
    // the text: one paragraph becomes one line, and the heading a line of its own.
    return heading + "\r\n" + lines(line, 1, kParagraphs);
}

// The manifest may list more than a case uses. Some cases leave c3, or c2 and c3, out of both the
// spine and the archive, and the book must still convert.
const std::vector<ManifestItem> kThreeFiles{{"c1", "c1.xhtml", "application/xhtml+xml", ""},
                                            {"c2", "c2.xhtml", "application/xhtml+xml", ""},
                                            {"c3", "c3.xhtml", "application/xhtml+xml", ""},
                                            {"ncx", "toc.ncx", "application/x-dtbncx+xml", ""}};

std::vector<ArchiveWriter::Entry> threePages() {
    return {{"OEBPS/c1.xhtml", page("c1.xhtml", "第一章", "山路弯弯")},
            {"OEBPS/c2.xhtml", page("c2.xhtml", "第二章", "雨落风起")},
            {"OEBPS/c3.xhtml", page("c3.xhtml", "第三章", "天色放晴")}};
}

// The entries given first stay first, which keeps mimetype at the head of the archive, where the
// EPUB container format wants it. Names are not checked for duplicates, so a case with its own
// c1.xhtml must not add threePages() as well.
std::vector<ArchiveWriter::Entry> with(std::vector<ArchiveWriter::Entry> entries,
                                       const std::vector<ArchiveWriter::Entry>& more) {
    entries.insert(entries.end(), more.begin(), more.end());
    return entries;
}

// A file outside every book, which no book may bring into its text.
const std::string kSecretPath = "/proc/self/cmdline";

// titles and chapterChunks run in parallel: chapterChunks[i] is the index in chunks where the
// chapter titles[i] begins. Where the NCX has a docTitle, that title comes first and points at
// chunk 0.
struct BookCase {
    const char* what;
    std::vector<ArchiveWriter::Entry> entries;
    std::vector<std::string> chunks;
    std::vector<std::string> titles;
    std::vector<int> chapterChunks;
};

std::vector<BookCase> bookCases() {
    const std::string c1 = pageText("第一章", "山路弯弯"), c2 = pageText("第二章", "雨落风起"),
                      c3 = pageText("第三章", "天色放晴");
    std::vector<BookCase> cases;
    // Chunks follow the spine, titles follow the NCX. 三 comes first in the NCX but leads to c3,
    // the third file of the spine, hence 2; 一 leads to chunk 0. c2 has a chunk and no title.
    cases.push_back(
        {"EPUB 2: the spine decides the order, a file the NCX leaves out is read too",
         with({kMimetype,
               kContainer,
               {"OEBPS/content.opf", OpfText(kThreeFiles, {"c1", "c2", "c3"}, "ncx")},
               {"OEBPS/toc.ncx", NcxText("书", {{Label("三"), "c3.xhtml"}, {Label("一"), "c1.xhtml"}})}},
              threePages()),
         {c1, c2, c3},
         {"书", "三", "一"},
         {0, 2, 0}});
    // The 3,000 spaces take nav.xhtml past 2,048 bytes, so its absence from the chunks can't be
    // put down to a short file. With nav left out, c1 is chunk 0 although it is second in the
    // spine. The fragment #top is the heading that starts c2, so it cuts nothing off. c3 is in the
    // archive but not in the manifest, and is not read.
    cases.push_back(
        {"EPUB 3 with only its navigation document (which a skip word keeps out of the text)",
         with({kMimetype,
               kContainer,
               {"OEBPS/content.opf", OpfText({{"nav", "nav.xhtml", "application/xhtml+xml", "nav"},
                                              {"c1", "c1.xhtml", "application/xhtml+xml", ""},
                                              {"c2", "c2.xhtml", "application/xhtml+xml", ""}},
                                             {"nav", "c1", "c2"})},
               {"OEBPS/nav.xhtml", NavXhtml({{"第一章 &amp; 序", "c1.xhtml"}, {"第二章", "c2.xhtml#top"}}) +
                                       std::string(3000, ' ')}},
              threePages()),
         {c1, c2},
         {"第一章 & 序", "第二章"},
         {0, 1}});
    // 导航一 must not turn up among the titles, even though both tables lead to the same file. c2 and
    // c3 lie in the archive unlisted and give no chunks.
    cases.push_back(
        {"EPUB 3 with both: the NCX gives the titles",
         with({kMimetype,
               kContainer,
               {"OEBPS/content.opf", OpfText({{"nav", "nav.xhtml", "application/xhtml+xml", "nav"},
                                              {"ncx", "toc.ncx", "application/x-dtbncx+xml", ""},
                                              {"c1", "c1.xhtml", "application/xhtml+xml", ""}},
                                             {"c1"})},
               {"OEBPS/nav.xhtml", NavXhtml({{"导航一", "c1.xhtml"}})},
               // with a byte-order mark, as Windows tools write it
               {"OEBPS/toc.ncx", "\xEF\xBB\xBF" + NcxText("书", {{Label("索引一"), "c1.xhtml"}})}},
              threePages()),
         {c1},
         {"书", "索引一"},
         {0, 0}});
    // With neither container.xml nor an OPF, the navigation points alone decide which files are
    // read and in what order: c3 is in the archive, but no point leads to it. There is no
    // docTitle, so the titles start with 一.
    cases.push_back(
        {"single quotes in toc.ncx, no package document",
         with({kMimetype,
               {"OEBPS/toc.ncx", "<ncx><navMap><navPoint><navLabel><text>一</text></navLabel>"
                                 "<content src='c1.xhtml'/></navPoint><navPoint><navLabel><text>二"
                                 "</text></navLabel><content src='c2.xhtml'/></navPoint></navMap></ncx>"}},
              threePages()),
         {c1, c2},
         {"一", "二"},
         {0, 1}});
    std::string twoParts = page("c1.xhtml", "第一章", "山路弯弯");
    // Only the three characters of the opening tag are replaced, which gives paragraph 31 the id
    // b. The search text must match the markup of page() to the space: if it is not found,
    // replace() throws std::out_of_range.
    twoParts.replace(twoParts.find("<p>\n    山路弯弯31"), 3, "<p id=\"b\">");
    cases.push_back({"two navigation points into one file read it once, and cut it where the second leads",
                     with({kMimetype,
                           kContainer,
                           {"OEBPS/content.opf", OpfText(kThreeFiles, {"c1", "c2"}, "ncx")},
                           {"OEBPS/toc.ncx", NcxText("书", {{Label("上"), "c1.xhtml#top"},
                                                            {Label("下"), "c1.xhtml#b"},
                                                            {Label("二"), "c2.xhtml"}})},
                           {"OEBPS/c1.xhtml", twoParts},
                           {"OEBPS/c2.xhtml", page("c2.xhtml", "第二章", "雨落风起")}},
                          {}),
                     {"第一章\r\n" + lines("山路弯弯", 1, 30), lines("山路弯弯", 31, kParagraphs), c2},
                     {"书", "上", "下", "二"},
                     {0, 0, 1, 2}});
    // The chunks are expected in UTF-8 whatever the file's encoding, so the GBK file must give the
    // very same c1 as the others. The Big5 page is written with 風 because Big5 has no 风.
    cases.push_back(
        {"a GBK content file that says so, and a Big5 one",
         with({kMimetype,
               kContainer,
               {"OEBPS/content.opf", OpfText(kThreeFiles, {"c1", "c2"}, "ncx")},
               {"OEBPS/toc.ncx", NcxText("书", {{Label("一"), "c1.xhtml"}, {Label("二"), "c2.xhtml"}})},
               {"OEBPS/c1.xhtml", test::EncodeText(page("c1.xhtml", "第一章", "山路弯弯",
                                                        "<?xml version=\"1.0\" "
                                                        "encoding=\"GBK\"?>"),
                                                   "GBK")},
               {"OEBPS/c2.xhtml", test::EncodeText(page("c2.xhtml", "第二章", "雨落風起",
                                                        "<?xml version=\"1.0\" "
                                                        "encoding=\"big5\"?>"),
                                                   "BIG5")}},
              {}),
         {c1, pageText("第二章", "雨落風起")},
         {"书", "一", "二"},
         {0, 0, 1}});
    cases.push_back(
        {"a UTF-16 content file with its byte-order mark",
         {kMimetype,
          kContainer,
          {"OEBPS/content.opf", OpfText(kThreeFiles, {"c1"}, "ncx")},
          {"OEBPS/toc.ncx", NcxText("书", {{Label("一"), "c1.xhtml"}})},
          {"OEBPS/c1.xhtml", test::Utf16Book(page("c1.xhtml", "第一章", "山路弯弯",
                                                  "<?xml version=\"1.0\" encoding=\"UTF-16\"?>"))}},
         {c1},
         {"书", "一"},
         {0, 0}});
    // The references cover the named, hexadecimal and decimal forms: 4E2D is 中 and 25991, which is
    // 6587 in hexadecimal, is 文. The long comment makes the file bigger than 2,048 bytes without
    // adding to its text.
    const std::string malformed =
        "<html><head><title>c1</title></head><body><h1>第一章</h1>\n<p>甲 & 乙 &amp; 丙 "
        "&lt;丁&gt; &#x4E2D;&#25991;&nbsp;戊\n<p>第二段<br>第三段\n<!--" +
        std::string(3000, ' ') + "-->\n</body>";
    // Each <p> and the <br> start a new line, closed or not. The bare & stays as it is, &nbsp;
    // stays a no-break space instead of becoming a plain one, and the white space and comment at
    // the end leave no empty line. The label in the NCX has its reference decoded too.
    cases.push_back({"malformed XHTML: an unclosed <p>, a bare &, references",
                     {kMimetype,
                      kContainer,
                      {"OEBPS/content.opf", OpfText(kThreeFiles, {"c1"}, "ncx")},
                      {"OEBPS/toc.ncx", NcxText("书", {{Label("一 &amp; 二"), "c1.xhtml"}})},
                      {"OEBPS/c1.xhtml", malformed}},
                     {"第一章\r\n甲 & 乙 & 丙 <丁> 中文\u00A0戊\r\n第二段\r\n第三段"},
                     {"书", "一 & 二"},
                     {0, 0}});
    // Package files that declare entities: nothing outside the book is read,
    // and an entity that would grow to gigabytes ends the file's reading there
    // (the navigation keeps what came before it).
    std::string laughs = "<!ENTITY l0 \"哈哈哈哈哈哈哈哈哈哈\">";
    // Each entity is ten references to the one before it. l0 has 10 characters, l1 has 100, and
    // l10 would have 10 to the power of 11, about 300 GB in UTF-8.
    for (int i = 1; i <= 10; ++i)
        laughs += "<!ENTITY l" + std::to_string(i) + " \"" + [&] {
            std::string ten;
            for (int k = 0; k < 10; ++k)
                ten += "&l" + std::to_string(i - 1) + ";";
            return ten;
        }() + "\">";
    const std::string doctype = "<!DOCTYPE ncx [" + laughs + "<!ENTITY secret SYSTEM \"file://" +
                                kSecretPath + "\"><!ENTITY far SYSTEM \"http://127.0.0.1:9/x\">]>";
    const std::string opf = OpfText(kThreeFiles, {"c1"}, "ncx");
    // A DOCTYPE has to stand after the XML declaration and before the root element, so it is
    // inserted right behind the first ?>. It names ncx in the package document as well, which
    // matters only to a validating parser.
    const std::size_t prolog = opf.find("?>") + 2;
    // In the NCX, 书 comes before &l10; and is kept, while the navigation point after it is lost,
    // so 书 is the only title. The package document declares the same entities but uses none, so
    // its spine still gives c1.
    cases.push_back(
        {"entities the book declares itself",
         with({kMimetype,
               kContainer,
               {"OEBPS/content.opf", opf.substr(0, prolog) + doctype + opf.substr(prolog)},
               {"OEBPS/toc.ncx",
                "<?xml version=\"1.0\"?>" + doctype +
                    "<ncx><docTitle><text>书&l10;</text></docTitle><navMap><navPoint><navLabel><text>"
                    "一&secret;&far;</text></navLabel><content src=\"c1.xhtml\"/></navPoint>"
                    "</navMap></ncx>"}},
              threePages()),
         {c1},
         {"书"},
         {0}});
    return cases;
}

using EpubBooksTest = test::EpubFixture;

// All cases share one app, so each conversion must replace the chunks and titles of the book
// before it. The EXPECT checks let the remaining books run after a failure, and the trace tells
// which book it was.
TEST_F(EpubBooksTest, ShowsWhatTheBookHolds) {
    int n = 0;
    for (const BookCase& c : bookCases()) {
        SCOPED_TRACE(c.what);
        app.state.BookPath = writeBook("book" + std::to_string(n++) + ".epub", c.entries);
        // Taken after the book is written and before it is converted, so that a difference
        // afterwards comes from ConvertEpub itself.
        const auto before = runTree();
        ConvertEpub(app);
        EXPECT_EQ(app.state.TextChunks, c.chunks);
        EXPECT_EQ(app.state.ChapterTitles, c.titles);
        EXPECT_EQ(app.state.ChapterChunks, c.chapterChunks);
        EXPECT_EQ(runTree(), before);
    }
}

// A double click on a chapter in the list shows the page its text begins on,
// also for a chapter that begins inside a file and whose title is nowhere in
// its text.
TEST_F(EpubBooksTest, AChapterOfTheListOpensAtItsFirstPage) {
    std::string twoParts = page("c1.xhtml", "第一章", "山路弯弯");
    twoParts.replace(twoParts.find("<p>\n    山路弯弯31"), 3, "<p id=\"b\">");
    const std::string book =
        writeBook("jump.epub", {kMimetype,
                                kContainer,
                                {"OEBPS/content.opf", OpfText(kThreeFiles, {"c1", "c2", "c3"}, "ncx")},
                                {"OEBPS/toc.ncx", NcxText("书", {{Label("上篇"), "c1.xhtml"},
                                                                 {Label("下篇"), "c1.xhtml#b"},
                                                                 {Label("雨"), "c2.xhtml"},
                                                                 {Label("晴"), "c3.xhtml#top"}})},
                                {"OEBPS/c1.xhtml", twoParts},
                                {"OEBPS/c2.xhtml", page("c2.xhtml", "第二章", "雨落风起")},
                                {"OEBPS/c3.xhtml", page("c3.xhtml", "第三章", "天色放晴")}});
    AppState& s = app.state;
    // The layout is set before the book is opened, so that its pages are made with these values.
    // At seven lines to a page, a chapter of 101 lines fills many pages, and a jump to the wrong
    // chapter does not show the right line by chance.
    s.WindowWidth = 400;
    s.WindowHeight = 300;
    s.FontSize = 10;
    s.LinesPerPage = 7;
    OpenDroppedBook(app, book);
    ASSERT_GT(s.PageCount, 0);
    // One line for each row of the list. The docTitle 书 and 上篇 both begin at the start of c1, so
    // 第一章 stands twice; 下篇 begins at the paragraph with the id b.
    const std::vector<std::string> firstLines{"第一章", "第一章", "山路弯弯31", "第二章", "第三章"};
    // Has to stop the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(s.ChapterTitles.size(), firstLines.size());
    for (std::size_t i = 0; i < firstLines.size(); ++i) {
        SCOPED_TRACE(s.ChapterTitles[i]);
        ShowList(app);
        // JumpToChapter is given no row, so the pointer has to be put on one first. The point lies
        // 8 below the top edge of row i: y is 8 for the first row and kRowHeight + 8 for the
        // second.
        ListPanelOf(app).HoverAt(app, 10, static_cast<int>(i) * ListPanel::kRowHeight + 8);
        JumpToChapter(app);
        bool shown = false;
        // The whole drawn string must match. None of the chapter titles equals one of the expected
        // lines, so a row of the list can't be taken for the page's text.
        for (const DrawCall& d : host.fakeCanvas().screen())
            shown = shown || (d.kind == DrawCall::Kind::Text && d.text == firstLines[i]);
        EXPECT_TRUE(shown) << "page " << s.CurrentPage;
    }
}

} // namespace
} // namespace tav
