/*
 * Hands out the open book's chunks in order, from its file through a ChunkReader or, for an EPUB
 * book, from the state's TextChunks. next() and nextBytes() advance one shared position, so a
 * chunk taken through one is skipped by the other.
 */
#include "book/BookText.h"

#include "book/BookSearch.h"
#include "host/text/TextEncoding.h"

namespace tav {

BookText::BookText(const AppState& s) : m_state(s) {
    if (!s.BookIsEpub) {
        m_reader = std::make_unique<ChunkReader>(s.LoadedBookPath, s.BookPieceBytes);
        // A file changed since the load holds another text than the boxes.
        m_failed = !m_reader->isOpen() ||
                   (!s.LoadedBookStamp.empty() && BookFileStamp(s.LoadedBookPath) != s.LoadedBookStamp);
    }
}

BookText::~BookText() = default;

bool BookText::nextBytes(std::string& bytes, TextEncoding& encoding) {
    if (m_failed)
        return false;
    if (m_reader) {
        if (!m_reader->next(bytes)) {
            // False alone may just mean the end of the book; a read error also sets m_failed,
            // which ends later calls at once.
            m_failed = m_reader->failed();
            return false;
        }
        encoding = m_reader->encoding();
        return true;
    }
    if (m_next >= m_state.TextChunks.size())
        return false;
    bytes = m_state.TextChunks[m_next++];
    encoding = TextEncoding::Utf8;
    return true;
}

bool BookText::next(std::u16string& text) {
    if (m_failed)
        return false;
    std::string_view bytes;
    TextEncoding encoding = TextEncoding::Utf8;
    if (m_reader) {
        if (!m_reader->next(m_chunk)) {
            m_failed = m_reader->failed();
            return false;
        }
        bytes = m_chunk;
        encoding = m_reader->encoding();
    } else {
        if (m_next >= m_state.TextChunks.size())
            return false;
        // A view, not a copy: TextChunks must stay unchanged until the decoding below is done.
        bytes = m_state.TextChunks[m_next++];
    }
    // The boxes' own decoding, so offsets here are offsets there.
    text.resize(DecodedUtf16Length(bytes, encoding));
    // The first resize makes room to write into; this one trims to the units written.
    text.resize(DecodeToUtf16Into(bytes, encoding, text.data()));
    return true;
}

} // namespace tav
