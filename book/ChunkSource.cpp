/*
 * Builds callbacks that fetch the text of one chunk again on demand: one rereads the book file
 * from a saved reader position, the other copies out of TextChunks. Each first checks that its
 * book is still the one it was made for, and passes the text through CleanedChunk when it has
 * rules.
 */
#include "book/ChunkSource.h"

#include "book/BookSearch.h"
#include "host/text/TextEncoding.h"

#include <utility>

namespace tav {

std::string CleanedChunk(const std::string& chunk, TextEncoding encoding, const CleaningRules& rules,
                         int& dropped) {
    // Other encodings are decoded into this local, which must outlive the view passed on below;
    // UTF-8 bytes are viewed in place.
    const std::string text = encoding == TextEncoding::Utf8 ? std::string() : DecodeToUtf8(chunk, encoding);
    return CleanBookText(encoding == TextEncoding::Utf8 ? std::string_view(chunk) : std::string_view(text),
                         rules, dropped);
}

TextSource FileChunkSource(AppState& s, std::shared_ptr<const BookFileChunks> file,
                           ChunkReader::Resume from) {
    return [&s, file = std::move(file), from = std::move(from)](std::string& bytes) {
        // A file changed or replaced since the load would give another
        // book's text for this one's lines.
        bool read = BookFileStamp(file->path) == file->stamp;
        if (read) {
            // A new reader starts from the captured position on every call, so the callback can be
            // called repeatedly and gives the same chunk each time.
            ChunkReader reader(file->path, file->pieceBytes, from);
            read = reader.next(bytes);
            if (read && file->cleaning) {
                int dropped = 0; // counted at the load
                bytes = CleanedChunk(bytes, reader.encoding(), *file->cleaning, dropped);
            }
        }
        if (!read)
            s.BookTextLost = true;
        return read;
    };
}

TextSource HeldChunkSource(AppState& s, std::size_t index, std::shared_ptr<const CleaningRules> cleaning) {
    return
        [&s, index, generation = s.BookTextGeneration, cleaning = std::move(cleaning)](std::string& bytes) {
            // Another generation means the index may now name another book's chunk.
            if (s.BookTextGeneration != generation || index >= s.TextChunks.size())
                return false;
            int dropped = 0; // counted at the load
            bytes = cleaning ? CleanedChunk(s.TextChunks[index], TextEncoding::Utf8, *cleaning, dropped)
                             : s.TextChunks[index];
            return true;
        };
}

} // namespace tav
