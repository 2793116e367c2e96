#pragma once

#include "book/LineBreaks.h"
#include "host/text/TextEncoding.h"

#include <cstddef>
#include <optional>
#include <string>

namespace tav {

// A plain-text book is read in pieces of this many bytes; no chunk is longer,
// so no wrapping box holds more. Half a MiB: the few chunks whose text is
// held at once (being laid out, or near the page) stay small.
inline constexpr std::size_t kPieceBytes = 512u << 10;

// Reads a plain-text book chunk by chunk. Each chunk is the normalised text
// (see NormalizeLineBreaks) of at most pieceBytes bytes of the file, with its
// NUL bytes dropped, and every chunk but the last ends just before a line
// break, which the boundary between the chunks stands for. So the chunks'
// display lines, one chunk after the other, are those of the whole normalised
// text. The line break is the last CR LF of the piece; a piece without one is
// cut at its last LF; a piece without any line break at its last character
// boundary (by the book's encoding), so reading always advances and no
// character is split. An empty file has no chunk, nor has a file whose text
// is empty once tidied (NUL bytes, line breaks, a byte-order mark).
//
// The book's encoding is decided before the first chunk is handed out: a
// byte-order mark (UTF-8, UTF-16 LE or BE; no part of the text), else
// DetectEncoding over the first piece's text, or, when that text holds only
// ASCII and two-byte sequences, over the first bytes beyond it that tell
// UTF-8 from GBK. Chunks keep the book's bytes
// and encoding: a UTF-16 book's chunks are UTF-16 (without the mark and
// without U+0000 units), cut on whole units and never inside a surrogate
// pair; only the last chunk may end in an odd byte, which the file ends with.
class ChunkReader {
public:
    // Where the reader stands between two chunks: reading on from it gives
    // the chunks that followed, byte for byte, while the file is unchanged.
    struct Resume {
        long long position = -1; // -1: the start of the book
        std::string pending;     // the text read past the last cut (mostly part of a line)
        LineBreakNormalizer normalizer;
        TextEncoding encoding = TextEncoding::Utf8;
    };

    explicit ChunkReader(const std::string& path, std::size_t pieceBytes = kPieceBytes);
    // Reads on from where another reader of the same file stood.
    ChunkReader(const std::string& path, std::size_t pieceBytes, const Resume& from);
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
    // The book's encoding, which its chunks are in; known once the first chunk
    // has been read (UTF-8 before).
    TextEncoding encoding() const { return m_encoding; }
    // Where the reader stands now, before its next chunk.
    Resume resumePoint() const;

private:
    struct Cut {
        std::size_t chunkEnd;
        std::size_t nextStart;
    };
    // One piece read onto what waits: true with a chunk, false at the end or
    // on an error, nothing when no chunk can be cut yet.
    std::optional<bool> readChunk(std::string& chunk);
    TextEncoding decideEncoding(bool atEnd);
    Cut findCut();
    Cut findUtf16Cut();

    int m_fd = -1;
    long long m_length = -1;
    long long m_position = 0;
    std::size_t m_pieceBytes;
    bool m_failed = false;
    LineBreakNormalizer m_normalizer;
    std::string m_piece;
    std::string m_pending; // normalised text not yet in a chunk; it starts on a character
    bool m_decided = false;
    bool m_handedOut = false; // a chunk has been handed out
    TextEncoding m_encoding = TextEncoding::Utf8;
    bool m_utf16 = false;
    bool m_bigEndian = false;
};

} // namespace tav
