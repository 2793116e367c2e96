#include "book/Encoding.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

using namespace std::string_literals;

struct EncodingCase {
    const char* what;
    std::string bytes;
    bool utf8;
};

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

} // namespace
} // namespace tav
