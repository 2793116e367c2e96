/*
 * Splits long UTF-8 text into pieces within a byte limit: CutText chooses one cut, and
 * AppendInPieces applies it to the front of the remaining text until nothing is left.
 */
#include "book/epub/TextPieces.h"

#include "host/text/Unicode.h"

#include <algorithm>

namespace tav {

TextCut CutText(std::string_view text, std::size_t limit) {
    if (text.size() <= limit)
        return {text.size(), text.size()};
    limit = std::max<std::size_t>(limit, 4); // room for any character
    const std::string_view piece = text.substr(0, limit);
    // With limit 5, "ab\r\ncd" gives {2, 4}: pieces "ab" and "cd". A CR LF wins even over a later
    // lone LF.
    if (const std::size_t crlf = piece.rfind("\r\n"); crlf != std::string_view::npos && crlf > 0)
        return {crlf, crlf + 2};
    if (const std::size_t lf = piece.rfind('\n'); lf != std::string_view::npos && lf > 0)
        return {lf, lf + 1};
    std::size_t boundary = 0;
    while (boundary < limit) {
        const std::size_t next = boundary + Utf8CharLength(text, boundary);
        if (next > limit)
            break;
        boundary = next;
    }
    return {boundary, boundary};
}

void AppendInPieces(std::vector<std::string>& chunks, std::string_view text, std::size_t pieceBytes) {
    // The body runs before the test, so empty text still adds one empty chunk.
    do {
        const TextCut cut = CutText(text, pieceBytes);
        chunks.emplace_back(text.substr(0, cut.end));
        text.remove_prefix(cut.next);
    } while (!text.empty());
}

} // namespace tav
