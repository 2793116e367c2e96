#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tav {

// Whether b starts a two-byte GBK character.
inline bool IsGbkLeadByte(unsigned char b) {
    return b >= 0x81 && b <= 0xFE;
}

// Length in bytes (1 or 2) of the GBK character that starts at byte offset pos
// of text (a four-byte GB18030 sequence counts as two); a lead byte at the
// very end of the text stands alone.
inline std::size_t GbkCharLength(std::string_view text, std::size_t pos) {
    return IsGbkLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() ? 2 : 1;
}

// Conversions between GBK (code page 936, with GB18030's four-byte sequences)
// and Unicode. Text inside the program is UTF-8; GBK lives at the edges: the
// settings file and the reading history, GBK books, and file names left in GBK
// bytes by old archives. They never fail: what GBK cannot hold, and bytes that
// are not valid in the source encoding, become "?" (GBK side) or U+FFFD
// (Unicode side), one per offending character.
//
//   Utf8ToGbkText("\xE4\xB8\xAD") == "\xD6\xD0"   // 中
std::string Utf8ToGbkText(std::string_view utf8);
// GBK, and GB18030 for what GBK cannot hold (an emoji, Hangul, "½"): every
// character survives, and text GBK can hold comes out exactly as GBK writes
// it. Only invalid UTF-8 becomes "?".
std::string Utf8ToGb18030(std::string_view utf8);

// GBK or GB18030 bytes decoded. GBK's two-byte characters go through a table;
// a four-byte GB18030 sequence (a lead byte, a digit, a lead byte, a digit)
// decodes to its character.
std::string GbkToUtf8(std::string_view gbk);
std::u16string GbkToUtf16(std::string_view gbk);
// GbkToUtf16 in two steps, for callers that keep the text in storage of
// their own: its length in UTF-16 units, then the decoding into out, which
// holds that many (the count returned).
std::size_t GbkToUtf16Length(std::string_view gbk);
std::size_t GbkToUtf16Into(std::string_view gbk, char16_t* out);

} // namespace tav
