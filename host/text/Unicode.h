#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tav {

// UTF-8 <-> UTF-16, for the program's text meeting Qt's strings and the
// wrapping boxes. Invalid UTF-8 (a stray continuation byte, a sequence cut
// short, an overlong form, a surrogate) becomes U+FFFD per maximal bad part,
// as Qt and the Unicode standard do; a lone surrogate becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
// Utf8ToUtf16 in two steps, for callers that keep the text in storage of their
// own: its length in UTF-16 units, then the decoding into out, which holds that
// many (the count returned).
std::size_t Utf8ToUtf16Length(std::string_view utf8);
std::size_t Utf8ToUtf16Into(std::string_view utf8, char16_t* out);

// UTF-16 bytes (little- or big-endian) appended to out as UTF-8, without
// their U+0000 units (the program's text has no NUL). A lone surrogate
// becomes U+FFFD. Returns how many bytes were used: an odd last byte, and a
// high surrogate at the very end, wait for the bytes after them unless
// atEnd, when they too become U+FFFD.
std::size_t AppendUtf16BytesAsUtf8(std::string_view bytes, bool bigEndian, bool atEnd, std::string& out);

// UTF-8 as code points, bad parts as U+FFFD.
std::u32string Utf8ToUtf32(std::string_view utf8);

// Length in bytes of the UTF-8 character that starts at byte offset pos of
// text: 1 to 4; for bytes that start no well-formed character, the length of
// their well-formed beginning (at least 1), as the decoders count them.
std::size_t Utf8CharLength(std::string_view text, std::size_t pos);

// Whether bytes are well-formed UTF-8 throughout.
bool IsWellFormedUtf8(std::string_view bytes);

// Appends the UTF-8 form of one code point (a lone surrogate as its three
// bytes, as the decoders keep bytes they could not read).
void AppendUtf8(std::string& out, char32_t cp);

} // namespace tav
