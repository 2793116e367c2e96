#include "host/text/GbkCodec.h"

#include <gtest/gtest.h>
#include <string>

namespace tav {
namespace {

// 中文 in the three encodings.
const std::string kGbk = "\xD6\xD0\xCE\xC4";
const std::string kUtf8 = "\xE4\xB8\xAD\xE6\x96\x87";
const std::u16string kUtf16 = u"\u4E2D\u6587";

TEST(GbkCodec, ConvertsBetweenGbkAndUnicodeBothWays) {
    struct Case {
        const char* name;
        std::string gbk, utf8;
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"ASCII", "Chapter 1\r\n", "Chapter 1\r\n"},
        {"Chinese", kGbk, kUtf8},
        {"full-width blank", "\xA1\xA1", "\xE3\x80\x80"},
        {"mixed",
         "a\xD6\xD0"
         "b",
         "a\xE4\xB8\xAD"
         "b"},
        {"NUL inside", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8);
        EXPECT_EQ(Utf8ToGbkText(c.utf8), c.gbk);
    }
    EXPECT_EQ(GbkToUtf16(kGbk), kUtf16);
    EXPECT_EQ(Utf16ToGbk(kUtf16), kGbk);
}

TEST(GbkCodec, ReplacesWhatCannotBeConvertedOnePerCharacter) {
    // Unicode text that GBK cannot hold: an emoji (a surrogate pair in UTF-16)
    // and a Hangul syllable.
    EXPECT_EQ(Utf8ToGbkText("a\xF0\x9F\x98\x80"
                            "b\xED\x95\x9C"
                            "c"),
              "a?b?c");
    EXPECT_EQ(Utf16ToGbk(u"a\U0001F600b\uD55Cc"), "a?b?c");
    // Malformed UTF-8: a stray continuation byte, a character cut short at the
    // end or before the next one, and an encoded surrogate (three bad bytes);
    // the good text around them survives.
    EXPECT_EQ(Utf8ToGbkText("\x80"
                            "\xE4\xB8\xAD"),
              "?\xD6\xD0");
    EXPECT_EQ(Utf8ToGbkText("\xE4\xB8\xAD\xE4\xB8"), "\xD6\xD0?");
    EXPECT_EQ(Utf8ToGbkText("\xE4\xB8"
                            "a"),
              "?a");
    EXPECT_EQ(Utf8ToGbkText("\xED\xA0\x80"
                            "a"),
              "???a");
    // A lone surrogate in UTF-16.
    EXPECT_EQ(Utf16ToGbk(std::u16string(u"a") + char16_t(0xD800) + u"b"), "a?b");

    // Malformed GBK: a lead byte with an invalid second byte, and a lead byte
    // at the very end. Each becomes one U+FFFD; the text after it survives.
    EXPECT_EQ(GbkToUtf8("\x81\xFF"
                        "a"),
              "\xEF\xBF\xBD"
              "a");
    EXPECT_EQ(GbkToUtf8("\xD6\xD0\xD6"), "\xE4\xB8\xAD\xEF\xBF\xBD");
    EXPECT_EQ(GbkToUtf16("\xD6\xD0\xD6"), u"\u4E2D\uFFFD");
}

TEST(GbkCodec, ConvertsLongTextWhole) {
    // Longer than any fixed buffer, with a bad byte in the middle.
    std::string gbkHalf, utf8Half;
    for (int i = 0; i < 100000; ++i) {
        gbkHalf += kGbk;
        utf8Half += kUtf8;
    }
    const std::string gbk = gbkHalf + gbkHalf, utf8 = utf8Half + utf8Half;
    const std::string badGbk = gbkHalf + "\xFF" + gbkHalf;
    const std::string expected = utf8Half + "\xEF\xBF\xBD" + utf8Half;
    EXPECT_EQ(GbkToUtf8(gbk), utf8);
    EXPECT_EQ(GbkToUtf8(badGbk), expected);
    EXPECT_EQ(Utf8ToGbkText(utf8), gbk);
}

} // namespace
} // namespace tav
