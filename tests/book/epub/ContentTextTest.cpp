/*
 * Turns XHTML and HTML markup into the plain text of a book and checks the result against literal
 * strings. ReadContentText takes the markup in one call, while ContentTextReader is fed pieces and
 * gives its result on finish(); both must agree on the text and on the anchors' offsets. A
 * separate test covers ContentEncoding, which picks the encoding from a file's first bytes.
 */
#include "book/epub/ContentText.h"

#include "book/epub/ContentEncoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav {
namespace {

// What a reader shows of markup: one paragraph a line, references decoded,
// nothing of what is not text.
TEST(ContentText, ShowsTheTextAReaderShows) {
    struct Case {
        const char* name;
        std::string markup;
        std::string text;
    };
    // Block elements and <br/> end a line, but not twice: in "<p>c<br/></p><br/>" the first <br/>
    // ends the line of "c", closing the paragraph adds nothing, and the second <br/> makes the
    // blank line. Table cells share a line, separated by a space.
    const std::vector<Case> cases{
        {"references", "<p>&amp; &lt; &#x4E2D;&#25991; &nbsp;x &hellip;&quot;</p>", "& < 中文 \u00A0x …\""},
        {"head, style, script",
         "<html><head><title>ch002.xhtml</title><style>code{white-space: pre-wrap;}</style>"
         "</head><body><script>var a = 1 < 2;</script><p>正文</p></body></html>",
         "正文"},
        {"paragraphs without line breaks", "<p>一</p><p>二</p><div>三</div><h2>四</h2>五<br/>六",
         "一\r\n二\r\n三\r\n四\r\n五\r\n六"},
        {"line breaks between tags",
         "<body>\n\n  <div>\n    <p>\n      甲  乙\n      丙\n    </p>\n\n  </div>\n"
         "  <p>丁</p>\n</body>",
         "甲 乙 丙\r\n丁"},
        {"full-width spaces stay", "<p>\u3000\u3000山路弯弯。</p>\n<p>\u3000\u3000雨落。 </p>",
         "\u3000\u3000山路弯弯。\r\n\u3000\u3000雨落。"},
        {"empty paragraphs are the book's blank lines", "<p>a</p><p></p><p>b</p><p>c<br/></p><br/><p>d</p>",
         "a\r\n\r\nb\r\nc\r\n\r\nd"},
        {"inline elements join", "<p>a<b>b</b> <i>c</i><span>d</span></p>", "ab cd"},
        {"images and their alt text", "<p>前<img src=\"a.png\" alt=\"插图\"/>后</p>", "前后"},
        {"list items and table rows",
         "<ul><li>x</li><li>y</li></ul><table><tr><td>1</td><td>2</td></tr></table>", "x\r\ny\r\n1 2"},
        {"preformatted text keeps its lines", "<pre>a  b\n  c\n\nd</pre><p>e</p>",
         "a  b\r\n  c\r\n\r\nd\r\ne"},
        {"unclosed paragraph", "<p>一<p>二<div>三", "一\r\n二\r\n三"},
        {"bare ampersand and less-than", "<p>a & b < c</p><p>d</p>", "a & b < c\r\nd"},
        {"XHTML empty elements", "<head><title/></head><body><p>a</p><script/><p>b</p></body>", "a\r\nb"},
        {"a byte-order mark", "\xEF\xBB\xBF<html><body><p>a</p></body></html>", "a"},
        {"XML declaration and doctype",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html>\n<html "
         "xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>a</p></body></html>",
         "a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadContentText(c.markup).text, c.text) << c.name;
}

TEST(ContentText, PiecesCutAnywhereReadAsTheWhole) {
    const std::string markup =
        "<html><head><style>p{}</style></head><body><p id=\"a\">第一章 &amp; 开始</p>\n"
        "<p>山路 弯弯</p><h2 id=\"b\">第二节</h2><p>雨&#33853;。</p></body></html>";
    const ContentText whole = ReadContentText(markup, {"a", "b"});
    // A step of 1 cuts through every tag, reference and multi-byte character, so the reader has to
    // carry unfinished ones over to the next feed. The larger steps move the cuts elsewhere, and
    // the last piece may be shorter than the step.
    for (std::size_t step : {1u, 2u, 3u, 13u, 64u}) {
        ContentTextReader reader({"a", "b"});
        for (std::size_t i = 0; i < markup.size(); i += step)
            reader.feed(std::string_view(markup).substr(i, step));
        const ContentText pieces = reader.finish();
        EXPECT_EQ(pieces.text, whole.text) << step;
        EXPECT_EQ(pieces.anchors, whole.anchors) << step;
    }
    // Pins the text itself, since the loop shows only that both ways agree and would also pass if
    // they were wrong alike.
    EXPECT_EQ(whole.text, "第一章 & 开始\r\n山路 弯弯\r\n第二节\r\n雨落。");
}

// An anchor stands for the line its element begins, wherever in the line the
// element stands.
TEST(ContentText, AnchorsGiveTheirLine) {
    const ContentText c =
        ReadContentText("<p>a</p><div id=\"d\"><p>b <span id=\"s\">c</span></p></div>"
                        "<a name=\"n\"></a><p>e</p><p id=\"unwanted\">f</p><p id=\"end\"></p>",
                        {"d", "s", "n", "end", "missing"});
    const std::string text = "a\r\nb c\r\ne\r\nf\r\n";
    EXPECT_EQ(c.text, text);
    // Values are byte offsets of line starts in the text: "a" and CR LF take 3 bytes, "b c" and
    // its break 5 more, giving 8, then "e" and "f" with their breaks lead to 14. "s" gets 3
    // although its element stands mid-line. "end" equals the text's length, as its paragraph is
    // empty. An id that was not asked for, or not found, has no entry.
    const std::map<std::string, std::size_t> anchors{{"d", 3}, {"s", 3}, {"n", 8}, {"end", 14}};
    EXPECT_EQ(c.anchors, anchors);
}

TEST(ContentEncoding, TheFileNamesItsEncoding) {
    struct Case {
        std::string head;
        TextEncoding encoding;
    };
    // A byte-order mark counts before any name, and a name counts only if the bytes do not
    // contradict it: \xB5 cannot begin a UTF-8 character, so the file claiming utf-8 is read as
    // GBK. Names match in any case and in either kind of quotes, and gb2312 is treated as GBK.
    const std::vector<Case> cases{
        {"<?xml version=\"1.0\" encoding=\"GBK\"?><html>", TextEncoding::Gbk},
        {"<?xml version='1.0' encoding='big5'?><html>", TextEncoding::Big5},
        {"<?xml version=\"1.0\"?><html><head><meta charset=\"gb2312\"/>", TextEncoding::Gbk},
        {"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=Big5\">",
         TextEncoding::Big5},
        {"<html><head><title>\xB5\xDA</title>", TextEncoding::Gbk}, // names none, is not UTF-8
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?><p>\xB5\xDA\xD2\xBB</p>",
         TextEncoding::Gbk}, // names UTF-8 wrongly
        {"<html><p>\xE7\xAC\xAC</p>", TextEncoding::Utf8},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"gbk\"?>", TextEncoding::Utf8}, // the mark wins
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContentEncoding(c.head), c.encoding) << c.head;
}

} // namespace
} // namespace tav
