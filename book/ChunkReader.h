#pragma once

#include "app/App.h"

#include <cstddef>
#include <string>

namespace tav {

// A plain-text book is read in pieces of this many bytes; no chunk is longer,
// so no wrapping box holds more.
inline constexpr std::size_t kPieceBytes = 1u << 20;

// Reads the plain-text book at path into TextChunks, processing pending window
// events before every piece. Each chunk is the normalised text (see
// NormalizeLineBreaks) of at most pieceBytes bytes of the file, with its NUL
// bytes dropped, and every chunk but the last ends just before a line break,
// which the boundary between the chunks stands for. So the chunks' display
// lines, one chunk after the other, are those of the whole normalised text.
// The line break is the last CR LF of the piece; a piece without one is cut at
// its last LF; a piece without any line break at its last character boundary
// (by the encoding the first piece looks like), so reading always advances
// and no character is split. False when the file cannot be opened or read;
// an empty file gives no chunk.
bool ReadTextChunks(App& app, const std::string& path, std::size_t pieceBytes = kPieceBytes);

} // namespace tav
