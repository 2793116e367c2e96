#pragma once

#include "host/text/TextEncoding.h"

#include <cstddef>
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

// The UTF-16 byte-order mark a file starts with, if any.
enum class Utf16Mark { None, LittleEndian, BigEndian };
Utf16Mark FindUtf16Mark(std::string_view start);

// The statistical detector reads this much of a text.
inline constexpr std::size_t kDetectorSample = 64 * 1024;

// The encoding of a book that has no UTF-16 byte-order mark, from the start
// of its text (the first chunk): UTF-8 when IsUtf8Text says so (a UTF-8
// byte-order mark included); otherwise GBK, unless the statistical detector
// (uchardet, over the first kDetectorSample bytes) is sure the text is Big5.
// Where it is unsure, GBK stays the answer.
TextEncoding DetectEncoding(std::string_view start);

// Whether uchardet takes text for Big5.
bool DetectorSaysBig5(std::string_view text);

// The encoding a book file is read in (ChunkReader's verdict on its first
// chunk); UTF-8 for a file that cannot be read.
TextEncoding DetectBookEncoding(const std::string& path);

} // namespace tav
