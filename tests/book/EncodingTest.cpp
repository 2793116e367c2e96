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

} // namespace
} // namespace tav
