#pragma once

#include "book/ChunkReader.h"
#include "state/AppState.h"

#include <memory>
#include <string>

namespace tav {

// The open book's text chunk by chunk, each as its wrapping box holds it
// (UTF-16, decoded through the book's encoding), chunk i for box i: a
// plain-text book read again from its file in the pieces it was loaded in,
// an EPUB book from its chunks. Nothing of the book is held but the chunk
// handed out last.
class BookText {
public:
    explicit BookText(const AppState& s);
    ~BookText();
    BookText(const BookText&) = delete;
    BookText& operator=(const BookText&) = delete;

    // Puts the next chunk into text; false at the end of the book, or when
    // the file cannot be read (failed() tells).
    bool next(std::u16string& text);
    // The next chunk's bytes as the book holds them, and their encoding, for
    // a reader that decodes only what it needs; false as next() is.
    bool nextBytes(std::string& bytes, TextEncoding& encoding);
    bool failed() const { return m_failed; }

private:
    const AppState& m_state;
    std::unique_ptr<ChunkReader> m_reader; // a plain-text book's
    std::string m_chunk;
    std::size_t m_next = 0; // an EPUB book's next chunk
    bool m_failed = false;
};

} // namespace tav
