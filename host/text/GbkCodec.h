#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tav {

// Conversions between the program's GBK text (code page 936) and Unicode, done
// with glibc iconv. They never fail: what GBK cannot hold, and bytes that are not
// valid in the source encoding, become "?" (GBK side) or U+FFFD (Unicode side),
// one per offending character.
//
//   Utf8ToGbkText("\xE4\xB8\xAD") == "\xD6\xD0"   // 中
std::string Utf8ToGbkText(std::string_view utf8);
std::string GbkToUtf8(std::string_view gbk);
std::u16string GbkToUtf16(std::string_view gbk);
// GbkToUtf16 in two steps, for callers that keep the text in storage of
// their own: its length in UTF-16 units, then the decoding into out, which
// holds that many (the count returned).
std::size_t GbkToUtf16Length(std::string_view gbk);
std::size_t GbkToUtf16Into(std::string_view gbk, char16_t* out);
std::string Utf16ToGbk(std::u16string_view utf16);

} // namespace tav
