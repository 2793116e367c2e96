#include "host/files/TextPieces.h"

#include "host/files/FileOps.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <unistd.h>

namespace tav {

TextPieceReader::TextPieceReader(const std::string& path, std::size_t pieceBytes)
    : m_fd(OpenRegularFile(path)), m_pieceBytes(pieceBytes > 0 ? pieceBytes : 1) {
    m_failed = m_fd < 0;
}

TextPieceReader::~TextPieceReader() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool TextPieceReader::readBlock() {
    if (m_fileEnded || m_failed)
        return false;
    try {
        // A block read into uninitialised memory and appended: no whole-file
        // buffer is ever zero-filled only to be overwritten.
        if (!m_block)
            m_block.reset(new char[m_pieceBytes]);
        ssize_t n;
        do
            n = ::read(m_fd, m_block.get(), m_pieceBytes);
        while (n < 0 && errno == EINTR);
        if (n < 0) {
            m_failed = true;
            return false;
        }
        if (n == 0) {
            m_fileEnded = true;
            return false;
        }
        const std::size_t from = m_pending.size();
        m_pending.append(m_block.get(), static_cast<std::size_t>(n));
        findTextEnd(from);
        return true;
    } catch (const std::bad_alloc&) {
        m_failed = true;
        return false;
    }
}

void TextPieceReader::findTextEnd(std::size_t from) {
    // The pending text starts on a character (just after a line feed, which
    // ends one), so a 0x1A's place in its character can be told from it.
    if (const std::size_t end = FindTextEnd(m_pending, from); end != std::string::npos) {
        m_pending.resize(end);
        m_textEnded = true;
    }
}

bool TextPieceReader::next(std::string& piece) {
    piece.clear();
    // The last line feed read so far; only newly read bytes are searched, so
    // a long line costs no rescanning.
    std::size_t lastLineFeed = m_pending.rfind('\n');
    std::size_t cut;
    while (true) {
        if (m_textEnded || m_fileEnded) {
            cut = m_pending.size();
            break;
        }
        if (m_pending.size() >= m_pieceBytes && lastLineFeed != std::string::npos) {
            cut = lastLineFeed + 1;
            break;
        }
        const std::size_t before = m_pending.size();
        if (!readBlock() && m_failed)
            return false;
        if (const void* found = ::memrchr(m_pending.data() + before, '\n', m_pending.size() - before))
            lastLineFeed = static_cast<std::size_t>(static_cast<const char*>(found) - m_pending.data());
    }
    if (cut == 0)
        return false;
    piece.assign(m_pending, 0, cut);
    m_pending.erase(0, cut);
    return true;
}

} // namespace tav
