#pragma once

#include "book/LineBreaks.h"

#include <cstddef>
#include <optional>
#include <string>

namespace tav {

// A plain-text book is read in pieces of this many bytes; no chunk is longer,
// so no wrapping box holds more.
inline constexpr std::size_t kPieceBytes = 1u << 20;

// Reads a plain-text book chunk by chunk. Each chunk is the normalised text
// (see NormalizeLineBreaks) of at most pieceBytes bytes of the file, with its
// NUL bytes dropped, and every chunk but the last ends just before a line
// break, which the boundary between the chunks stands for. So the chunks'
// display lines, one chunk after the other, are those of the whole normalised
// text. The line break is the last CR LF of the piece; a piece without one is
// cut at its last LF; a piece without any line break at its last character
// boundary (by the encoding the first piece looks like), so reading always
// advances and no character is split. An empty file has no chunk.
class ChunkReader {
public:
    explicit ChunkReader(const std::string& path, std::size_t pieceBytes = kPieceBytes);
    ~ChunkReader();
    ChunkReader(const ChunkReader&) = delete;
    ChunkReader& operator=(const ChunkReader&) = delete;

    // False when the file cannot be opened, or is no regular file.
    bool isOpen() const { return m_length >= 0; }
    // Puts the next chunk into chunk, reusing its storage; false at the end of
    // the book or when reading fails.
    bool next(std::string& chunk);
    // Reading stopped on an error (the book is incomplete).
    bool failed() const { return m_failed; }

private:
    struct Cut {
        std::size_t chunkEnd;
        std::size_t nextStart;
    };
    Cut findCut();

    int m_fd = -1;
    long long m_length = -1;
    long long m_position = 0;
    std::size_t m_pieceBytes;
    bool m_failed = false;
    LineBreakNormalizer m_normalizer;
    std::string m_piece;
    std::string m_pending; // normalised text not yet in a chunk; it starts on a character
    std::optional<bool> m_cutsAsUtf8;
};

} // namespace tav
