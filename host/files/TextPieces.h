#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace tav {

// Reads the text ReadFileText would give for a file (it ends at the first NUL,
// or at the first 0x1A that is no second byte) piece by piece, so a
// search over a large book never holds it whole. Every piece but the last
// ends just after a line feed; a line feed is never part of a double-byte
// character's lead, so each piece starts on a character and a search that
// never crosses a line finds, piece by piece, what it finds in the whole
// text. A piece holds at least one whole line, so a book with enormous lines
// makes large pieces; reading stops at the text's end, so a file of NUL bytes
// costs nothing.
class TextPieceReader {
public:
    explicit TextPieceReader(const std::string& path, std::size_t pieceBytes = 1u << 20);
    ~TextPieceReader();
    TextPieceReader(const TextPieceReader&) = delete;
    TextPieceReader& operator=(const TextPieceReader&) = delete;

    // Puts the next piece into piece; false at the end of the text, or when
    // the file cannot be opened or read (failed() tells).
    bool next(std::string& piece);
    bool failed() const { return m_failed; }

private:
    // Reads one more block onto m_pending; false at the end of the file or on
    // an error.
    bool readBlock();
    // Ends the text at its first NUL or standalone 0x1A (FindTextEnd) in
    // m_pending at or after from.
    void findTextEnd(std::size_t from);

    int m_fd = -1;
    std::size_t m_pieceBytes;
    bool m_failed = false;
    bool m_fileEnded = false;
    bool m_textEnded = false;
    std::unique_ptr<char[]> m_block;
    std::string m_pending; // read, not handed out yet; starts on a character
};

} // namespace tav
