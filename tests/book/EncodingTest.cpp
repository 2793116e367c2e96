/*
 * Checks how a book's encoding is decided, at two levels. IsUtf8Text gets short byte strings and
 * must tell UTF-8 from everything else by the first sequence that settles the matter.
 * DetectBookEncoding gets whole files, encoded from the same few sample texts, and must name the
 * encoding among UTF-8, both UTF-16 orders, GBK and Big5.
 */
#include "book/Encoding.h"

#include "host/text/GbkCodec.h"
#include "tests/support/EncodeText.h"
#include "tests/support/SampleTexts.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

using namespace std::string_literals;

struct EncodingCase {
    const char* what;
    std::string bytes;
    // False covers GBK as well as undecided text such as plain ASCII.
    bool utf8;
};

// Two-byte sequences settle nothing: C2 B7 is the middle dot in UTF-8 but also a valid GBK pair,
// so the scan goes on and E4 B8 AD after it decides for UTF-8. If nothing decisive follows, the
// answer is false. "\xC2" and "A" are separate literals because a hex escape would otherwise take
// the A as one more digit.
const EncodingCase kCases[] = {
    {"empty", "", false},
    {"ASCII only", "Chapter 1\r\n", false},
    {"byte-order mark decides, GBK has no U+FEFF", "\xEF\xBB\xBF\xB5\xDA", true},
    {"byte-order mark, then UTF-8", "\xEF\xBB\xBF\xE4\xB8\xAD", true},
    {"GBK 第: B5 cannot start a character", "\xB5\xDA\xD2\xBB", false},
    {"UTF-8 第", "\xE7\xAC\xAC", true},
    {"two-byte middle dot passed over, then Chinese", "\xC2\xB7\xE4\xB8\xAD", true},
    {"two-byte sequences only", "ab\xC2\xB7", false},
    {"two-byte lead without continuation",
     "\xC2"
     "A",
     false},
    {"final lone E4", "abc\xE4", false},
    {"E4 B8 AD is 中", "\xE4\xB8\xAD", true},
    {"four-byte character, not in GBK", "\xF0\x9F\x98\x80", true},
    {"F8 is never UTF-8", "\xF8\x80\x80\x80", false},
    {"the text ends at a NUL", "\xE4\xB8\xAD\0\xE4\xB8\xAD"s, true},
};

TEST(Encoding, DecidesOnTheFirstTellingSequence) {
    for (const EncodingCase& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsUtf8Text(c.bytes), c.utf8);
    }
}

// A Simplified Chinese novel of headed chapters, CR LF line ends.
std::string simplifiedNovel(int chapters) {
    std::string text;
    // Each chapter has a numbered heading and six identical paragraphs, so the length grows evenly
    // with the count; the result is UTF-8 for the caller to encode.
    for (int c = 1; c <= chapters; ++c) {
        text += "第" + std::to_string(c) + "章 风起\r\n";
        for (int p = 0; p < 6; ++p)
            text += "　　山门外的风越来越大，弟子们纷纷回到屋里。师父却独自站在崖边，望着远方的云海，"
                    "一言不发。他知道，这一次下山之后，江湖再也不会是从前的样子。\r\n";
    }
    return text;
}

// The encoding a book is read in, decided on its file as the loader decides.
TEST(Encoding, DetectsEachEncodingAsTheLoaderReadsIt) {
    const std::string traditional = test::TraditionalNovel(10);
    const std::string page = test::TraditionalNovel(1, 8); // about a page
    const std::string fewLines = "第一章 歸途\r\n　　夜色漸深，城裡的燈火一盞一盞熄滅。\r\n";
    // Holds characters outside GBK, among them some beyond U+FFFF, which take four bytes in UTF-8
    // and GB18030 and a surrogate pair in UTF-16.
    const std::string rare = "第一章 😂 ❤️ 한국어 𠮷 𡈽 ｱｲｳ ½ naïve\r\n";
    // GB18030 files are expected as Gbk, and so is plain ASCII. In the row that looks like UTF-8,
    // the bytes E4 B8 A1 B8 are two GBK characters, but E4 B8 A1 is also one complete three-byte
    // UTF-8 sequence; coming first, it settles the verdict for the whole file.
    const struct {
        const char* what;
        std::string bytes;
        TextEncoding expected;
    } cases[] = {
        {"UTF-8 with its mark, short", "\xEF\xBB\xBF" + fewLines, TextEncoding::Utf8},
        {"UTF-8, long", simplifiedNovel(20), TextEncoding::Utf8},
        {"UTF-8 with characters GBK lacks", rare, TextEncoding::Utf8},
        {"UTF-8 that starts with two-byte sequences", "café·naïve\r\n" + simplifiedNovel(1),
         TextEncoding::Utf8},
        {"Traditional in UTF-8", traditional, TextEncoding::Utf8},
        {"UTF-16LE with its mark, short", test::Utf16Book(fewLines), TextEncoding::Utf16Le},
        {"UTF-16LE with its mark, long", test::Utf16Book(traditional + rare), TextEncoding::Utf16Le},
        {"UTF-16BE with its mark", test::Utf16Book(rare, true), TextEncoding::Utf16Be},
        {"GBK, short", Utf8ToGbkText("第一章 开始\r\n正文。\r\n"), TextEncoding::Gbk},
        {"GBK, long", Utf8ToGbkText(simplifiedNovel(20)), TextEncoding::Gbk},
        {"GB18030 with four-byte sequences", Utf8ToGb18030(simplifiedNovel(3) + rare), TextEncoding::Gbk},
        {"Traditional in GBK", Utf8ToGbkText(traditional), TextEncoding::Gbk},
        {"GBK that looks like UTF-8 at its start (涓「)",
         "\xE4\xB8\xA1\xB8" + Utf8ToGbkText(simplifiedNovel(2)), TextEncoding::Utf8},
        {"ASCII only", "Chapter 1\r\nIt was a dark night.\r\n", TextEncoding::Gbk},
        {"Big5, long", test::EncodeText(traditional, "CP950"), TextEncoding::Big5},
        {"Big5, about a page", test::EncodeText(page, "CP950"), TextEncoding::Big5},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An encoder that returned nothing would turn the row into a test of an empty file.
        ASSERT_FALSE(c.bytes.empty());
        dir.write("book.txt", c.bytes);
        // Names are compared so that a failure prints words; the std::string makes it a comparison
        // of text and not of pointers.
        EXPECT_EQ(EncodingName(DetectBookEncoding(dir.file("book.txt"))),
                  std::string(EncodingName(c.expected)));
    }
}

} // namespace
} // namespace tav
