#pragma once

#include <string>
#include <string_view>

namespace tav {

// Whether a book's bytes are UTF-8 rather than GBK. The first byte sequence that
// can tell decides: a leading byte-order mark, or the first non-ASCII byte. Two-
// byte sequences are passed over, so the first three- or four-byte character
// decides; text with only ASCII and two-byte sequences counts as GBK, as does
// empty text. A heuristic: GBK text whose first character is a lead byte E0..EF
// followed by two bytes 80..BF is taken for UTF-8.
//
//   IsUtf8Text("\xE7\xAC\xAC") == true    // 第 in UTF-8
//   IsUtf8Text("\xB5\xDA") == false       // 第 in GBK: B5 cannot start a character
bool IsUtf8Text(std::string_view bytes);

// IsUtf8Text for a text read in pieces, each starting on a character: the
// verdict of one piece (the first when atStart, which alone may begin with the
// byte-order mark), Undecided when it holds only ASCII and two-byte sequences,
// so the next piece decides; a whole text left undecided counts as GBK.
enum class Utf8Verdict { Yes, No, Undecided };
Utf8Verdict SniffUtf8(std::string_view bytes, bool atStart);

} // namespace tav
