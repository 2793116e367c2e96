#include "host/text/StateText.h"
#include "host/text/Unicode.h"

#include <gtest/gtest.h>

#include <string>

namespace tav {
namespace {

using namespace std::string_literals;

std::string utf8Of(char32_t c) {
    return Utf16ToUtf8(c < 0x10000 ? std::u16string(1, static_cast<char16_t>(c))
                                   : std::u16string{static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)),
                                                    static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF))});
}

// Every character the state files can be given comes back from them: written
// and read through one codec, one character at a time and all of them at once.
TEST(StateCodec, EveryCodePointSurvivesTheStateFiles) {
    std::string all;
    std::size_t lost = 0;
    for (char32_t c = 1; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const std::string text = utf8Of(c);
        all += text;
        // The characters that once came back as U+FFFD, one by one.
        const bool once = c == 0x3447 || c == 0x01F9 || c == 0x1E3F || c == 0x2E81 ||
                          (c >= 0x9FB4 && c <= 0x9FBB) || (c >= 0xFE10 && c <= 0xFE19) || c == 0x20087 ||
                          (c >= 0xE000 && c <= 0xE864) || c == 0x20AC;
        if (once) {
            const std::string back = DecodeStateText(EncodeStateText(text));
            if (back != text && ++lost <= 10)
                ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c) << " came back as "
                              << testing::PrintToString(back);
        }
    }
    const std::string bytes = EncodeStateText(all);
    const std::string back = DecodeStateText(bytes);
    if (back != all) {
        // Name the first character that did not survive.
        const std::u32string expected = Utf8ToUtf32(all), got = Utf8ToUtf32(back);
        std::size_t i = 0;
        while (i < expected.size() && i < got.size() && expected[i] == got[i])
            ++i;
        FAIL() << "U+" << std::hex << static_cast<unsigned>(i < expected.size() ? expected[i] : 0)
               << " did not survive";
    }
    std::string strict;
    EXPECT_TRUE(DecodeStateTextStrictly(bytes, strict));
    EXPECT_EQ(strict, all);
}

// Whatever a state file holds, what the program reads of it is written back
// byte for byte; bytes that are no characters are escapes in the text.
TEST(StateCodec, AnyBytesAreWrittenBackAsTheyWere) {
    const struct {
        const char* what;
        std::string bytes;
        bool characters; // all of them decode to characters
    } cases[] = {
        {"GBK", "\xD0\xA1\xCB\xB5.txt", true},
        {"GB18030's user-defined code", "\xAA\xA1", true},
        {"GB18030's two-byte addition", "\xFE\x51", true},
        {"a four-byte sequence", "\x81\x30\x81\x30", true},
        {"the four-byte U+FFFD", "\x84\x31\xA4\x37", true},
        {"the euro sign GBK writes as one byte", "\x80", true},
        {"its GB18030 spelling, which writing never gives", "\xA2\xE3", false},
        {"FF",
         "a\xFF"
         "b",
         false},
        {"a lead byte and a trail that is none: the dot stays", "caf\xE9.txt", false},
        {"a trailing 81 30", "abc\x81\x30", false},
        {"a lead byte at the very end", "abc\x81", false},
        {"a NUL", "a\0b"s, false},
        {"an end-of-file mark",
         "a\x1A"
         "b",
         true},
        {"UTF-8 written by hand", "/home/u/\xE5\xB0\x8F\xE8\xAF\xB4.txt", true},
        {"UTF-8 of odd length", "/home/u/\xE5\xB0\x8F.txt", false},
        {"bytes that look like an escape", "\xED\xB2\x80", true},
        {"a four-byte sequence of a character GBK holds", "\x81\x30\x8B\x32", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = DecodeStateText(c.bytes);
        EXPECT_EQ(EncodeStateText(text), c.bytes);
        std::string strict = "untouched";
        EXPECT_EQ(DecodeStateTextStrictly(c.bytes, strict), c.characters);
        EXPECT_EQ(strict, c.characters ? text : "untouched");
        EXPECT_EQ(text.find('\0'), std::string::npos);
    }
    EXPECT_EQ(DecodeStateText("\xD0\xA1\xAA\xA1\xFE\x51"), "小\uE000𠂇");
    // A file name's bytes that are no UTF-8 are written as they are.
    EXPECT_EQ(EncodeStateText("caf\xE9.txt \xFF\xFE"), "caf\xE9.txt \xFF\xFE");
}

} // namespace
} // namespace tav
