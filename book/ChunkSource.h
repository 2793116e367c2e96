#pragma once

#include "book/ChunkReader.h"
#include "book/CleanText.h"
#include "host/api/TextBoxes.h"
#include "state/AppState.h"

#include <cstddef>
#include <memory>
#include <string>

namespace tav {

// What the chunks of an open plain-text book share: the file they come from
// as it was when the book was loaded, the pieces it was read in, and the
// rules its chunks were cleaned by (none with cleaning off).
struct BookFileChunks {
    std::string path;
    std::size_t pieceBytes = kPieceBytes;
    std::string stamp; // BookFileStamp at the load
    std::shared_ptr<const CleaningRules> cleaning;
};

// A chunk of a plain-text book read again from its file, from where the
// loader stood before it: false, and BookTextLost set, when the file is no
// longer the one loaded or cannot be read.
TextSource FileChunkSource(AppState& s, std::shared_ptr<const BookFileChunks> file, ChunkReader::Resume from);

// Chunk `index` of an EPUB book from TextChunks, which hold all there is of
// it, cleaned by the rules when there are any: false once TextChunks hold
// another book's (BookTextGeneration moved on).
TextSource HeldChunkSource(AppState& s, std::size_t index, std::shared_ptr<const CleaningRules> cleaning);

// A plain-text chunk as clean UTF-8 text, counting the lines the rules drop.
std::string CleanedChunk(const std::string& chunk, TextEncoding encoding, const CleaningRules& rules,
                         int& dropped);

} // namespace tav
