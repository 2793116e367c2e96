#pragma once

#include <string>
#include <string_view>

namespace tav {

// The codec of the state files ("Ebook.ini", "Bookmark.lst"): GBK, as they
// have always been, and GB18030 for what GBK cannot hold, the same both ways
// and lossless both ways.
//
// Writing: a character GBK holds goes as GBK, any other as GB18030; a byte of
// the text that is no UTF-8 (a file name's byte) goes as it is. The few
// private-use characters the system's GB18030 no longer maps (it gave their
// codes to standard characters) go as four-byte codes from 84 31 A5 30 on,
// which GB18030 leaves unassigned.
//
// Reading: every character in the one spelling writing gives it. Any other
// byte (FF, a lead byte without its trail, a NUL, a spelling writing never
// gives) stays in the text as an escape: U+DC00 plus the byte, a lone
// surrogate that no UTF-8 text holds, which writing turns back into the byte.
// So
//   EncodeStateText(DecodeStateText(bytes)) == bytes   for any bytes, and
//   DecodeStateText(EncodeStateText(text)) == text     for any UTF-8 text.
std::string DecodeStateText(std::string_view bytes);
std::string EncodeStateText(std::string_view text);

// DecodeStateText for bytes that are all characters; false, leaving text
// alone, when one of them would be an escape.
bool DecodeStateTextStrictly(std::string_view bytes, std::string& text);

} // namespace tav
