#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

// Where to end a piece of at most limit bytes of UTF-8 text, and where the next
// piece starts: at the piece's last CR LF or, without one, its last LF, which
// the boundary between the pieces then stands for (end < next); without a line
// break, at its last character boundary (end == next), never inside a
// character. The whole text when it is no longer than limit.
struct TextCut {
    std::size_t end;
    std::size_t next;
};
TextCut CutText(std::string_view text, std::size_t limit);

// Appends text to chunks in pieces of at most pieceBytes bytes, cut by
// CutText, so that each piece can be laid out, and events processed, on its
// own; the pieces' display lines, one piece after the other, are the text's.
void AppendInPieces(std::vector<std::string>& chunks, std::string_view text, std::size_t pieceBytes);

} // namespace tav
