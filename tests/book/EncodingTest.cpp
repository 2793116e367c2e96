#include "book/Encoding.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

using namespace std::string_literals;

struct EncodingCase {
    const char* what;
    std::string bytes;
    bool utf8;
    std::string gbk; // Utf8ToGbk of the bytes
};

const EncodingCase kCases[] = {
    {"empty", "", false, ""},
    {"ASCII only", "Chapter 1\r\n", false, "Chapter 1\r\n"},
    {"byte-order mark decides, GBK has no U+FEFF", "\xEF\xBB\xBF\xB5\xDA", true, "?"s + "??"},
    {"byte-order mark, then UTF-8", "\xEF\xBB\xBF\xE4\xB8\xAD", true, "?\xD6\xD0"},
    {"GBK 第: B5 cannot start a character", "\xB5\xDA\xD2\xBB", false, "???"},
    {"UTF-8 第", "\xE7\xAC\xAC", true, "\xB5\xDA"},
    {"two-byte middle dot passed over, then Chinese", "\xC2\xB7\xE4\xB8\xAD", true, "\xA1\xA4\xD6\xD0"},
    {"two-byte sequences only", "ab\xC2\xB7", false, "ab\xA1\xA4"},
    {"two-byte lead without continuation",
     "\xC2"
     "A",
     false, "?A"},
    {"final lone E4", "abc\xE4", false, "abc?"},
    {"E4 B8 AD is 中", "\xE4\xB8\xAD", true, "\xD6\xD0"},
    {"four-byte character, not in GBK", "\xF0\x9F\x98\x80", true, "?"},
    {"F8 is never UTF-8", "\xF8\x80\x80\x80", false, "????"},
    {"the text ends at a NUL", "\xE4\xB8\xAD\0\xE4\xB8\xAD"s, true, "\xD6\xD0"},
};

TEST(Encoding, DecidesOnTheFirstTellingSequenceAndConvertsToGbk) {
    for (const EncodingCase& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsUtf8Text(c.bytes), c.utf8);
        EXPECT_EQ(Utf8ToGbk(c.bytes), c.gbk);
    }
}

// A long text is converted piece by piece; no character, valid or not, may
// come out differently where two pieces meet.
TEST(Encoding, ConvertsALongTextAsAWhole) {
    // Units that cannot run together into other characters; a cut-short
    // character and a stray continuation byte are one "?" each.
    const std::string units[] = {"\xE4\xB8\xAD", "a",    "\xC2\xB7", "\xF0\x9F\x98\x80",
                                 "\xE4\xB8x",    "\xB8", "\r\n"};
    const std::string gbk[] = {"\xD6\xD0", "a", "\xA1\xA4", "?", "?x", "?", "\r\n"};
    std::string utf8, expected;
    for (std::size_t i = 0; utf8.size() < 300 * 1024; ++i) {
        // Long runs of Chinese now and then, so pieces also end in mid-run.
        const std::size_t k = i % 97 < 60 ? 0 : (i * 31) % std::size(units);
        utf8 += units[k];
        expected += gbk[k];
    }
    EXPECT_EQ(Utf8ToGbk(utf8), expected);
}

} // namespace
} // namespace tav
