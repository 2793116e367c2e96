#include "host/text/GbkCodec.h"
#include "host/text/Unicode.h"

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
}

TEST(GbkCodec, ReplacesWhatCannotBeConvertedOnePerCharacter) {
    // Unicode text that GBK cannot hold: an emoji (a surrogate pair in UTF-16)
    // and a Hangul syllable.
    EXPECT_EQ(Utf8ToGbkText("a\xF0\x9F\x98\x80"
                            "b\xED\x95\x9C"
                            "c"),
              "a?b?c");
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

    // Malformed GBK: a lead byte with an invalid second byte, and a lead byte
    // at the very end. Each becomes one U+FFFD; the text after it survives.
    EXPECT_EQ(GbkToUtf8("\x81\xFF"
                        "a"),
              "\xEF\xBF\xBD"
              "a");
    EXPECT_EQ(GbkToUtf8("\xD6\xD0\xD6"), "\xE4\xB8\xAD\xEF\xBF\xBD");
    EXPECT_EQ(GbkToUtf16("\xD6\xD0\xD6"), u"\u4E2D\uFFFD");
}

// What GBK lacks goes out as GB18030's four-byte sequences and comes back; what
// GBK holds keeps its GBK bytes (GB18030 writes € and a few others otherwise).
TEST(GbkCodec, Gb18030HoldsEveryCharacterAndGbkKeepsItsBytes) {
    struct Case {
        const char* name;
        std::string utf8, bytes;
    };
    const Case cases[] = {
        {"emoji beyond the first plane", "😂", "\x94\x39\xFC\x38"},
        {"CJK Extension B", "𠮷", "\x95\x34\xB2\x35"},
        {"Hangul", "한", "\x83\x36\x84\x33"},
        {"one half", "½", "\x81\x30\x86\x35"},
        {"i with diaeresis", "naïve", "na\x81\x30\x8A\x37ve"},
        {"half-width katakana", "ｱ", "\x84\x31\x97\x33"},
        {"GBK text stays GBK", "中文—€", kGbk + "\xA1\xAA\x80"},
        {"mixed", "第一章 한국어😂",
         "\xB5\xDA\xD2\xBB\xD5\xC2 \x83\x36\x84\x33\x82\x37\xF4\x30\x83\x32\xEB\x35"
         "\x94\x39\xFC\x38"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ToGb18030(c.utf8), c.bytes);
        EXPECT_EQ(GbkToUtf8(c.bytes), c.utf8);
        EXPECT_EQ(GbkToUtf16(c.bytes), Utf8ToUtf16(c.utf8));
        EXPECT_EQ(GbkToUtf16Length(c.bytes), Utf8ToUtf16(c.utf8).size());
    }
    // Only malformed UTF-8 is lost, one "?" per bad part.
    EXPECT_EQ(Utf8ToGb18030("a\xE4\xB8"
                            "b\x80"),
              "a?b?");
    // A four-byte form that names no character is one U+FFFD.
    EXPECT_EQ(GbkToUtf8("\xFE\x39\xFE\x39"
                        "a"),
              "\xEF\xBF\xBD"
              "a");
}

TEST(Unicode, ConvertsBetweenUtf8AndUtf16) {
    const std::string utf8 = "a中😂한\r\n";
    const std::u16string utf16 = u"a中😂한\r\n";
    EXPECT_EQ(Utf8ToUtf16(utf8), utf16);
    EXPECT_EQ(Utf16ToUtf8(utf16), utf8);
    EXPECT_EQ(Utf8ToUtf16Length(utf8), utf16.size());
    // Bad parts become one U+FFFD each: a stray continuation byte, a
    // character cut short, an encoded surrogate (three bytes, three parts),
    // and a lone surrogate in UTF-16.
    EXPECT_EQ(Utf8ToUtf16("\x80"
                          "a\xE4\xB8"
                          "b\xED\xA0\x80"),
              u"\uFFFDa\uFFFDb\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(Utf16ToUtf8(std::u16string(u"a") + char16_t(0xD800) + u"b"), "a\xEF\xBF\xBD"
                                                                           "b");
    EXPECT_TRUE(IsWellFormedUtf8(utf8));
    EXPECT_FALSE(IsWellFormedUtf8("a\xE4\xB8"));
    EXPECT_FALSE(IsWellFormedUtf8(kGbk));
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
