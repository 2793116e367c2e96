#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tav {

// The encodings a plain-text book comes in. Gbk reads GB18030's four-byte
// sequences too (GBK is GB18030's two-byte part); Big5 is Microsoft's (code
// page 950), with Hong Kong's additions where it has none.
enum class TextEncoding { Utf8, Gbk, Big5, Utf16Le, Utf16Be };

// The encoding's name as users know it: "UTF-8", "GBK", "Big5", "UTF-16LE".
const char* EncodingName(TextEncoding encoding);

// Text decoded to UTF-16, in two steps for callers that keep the text in
// storage of their own: the length in UTF-16 units, then the decoding into
// out, which holds that many (the count returned). UTF-8, GBK and Big5 go
// through fast loops of their own; bad bytes become U+FFFD, one per bad
// character. No encoding gives more units than it has bytes, so out may
// also be room for that many, without the counting first.
std::size_t DecodedUtf16Length(std::string_view bytes, TextEncoding encoding);
std::size_t DecodeToUtf16Into(std::string_view bytes, TextEncoding encoding, char16_t* out);

// Text as the program's UTF-8 (UTF-16's U+0000 units dropped).
std::string DecodeToUtf8(std::string_view bytes, TextEncoding encoding);

} // namespace tav
