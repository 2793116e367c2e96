/*
 * Checks how long text is cut into pieces of limited byte size: CutText picks one cut, and
 * AppendInPieces splits a whole text into a list. Joining the pieces with CR LF has to give back
 * the original.
 */
#include "book/epub/TextPieces.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(TextPieces, CutsAtTheLastLineBreakElseBetweenCharacters) {
    const struct {
        const char* what;
        std::string text;
        std::size_t limit;
        // end is where the piece stops and next where the following one starts; they differ by the
        // break dropped between them, 6 and 8 for a CR LF.
        std::size_t end, next;
    } cases[] = {
        {"no longer than the limit: whole", "ab\r\ncd", 6, 6, 6},
        {"the last CR LF; the next piece starts after it", "ab\r\ncd\r\nef", 9, 6, 8},
        {"a CR LF split by the limit does not count", "ab\r\ncd\r\nef", 7, 2, 4},
        {"LF only", "ab\ncd\nef", 7, 5, 6},
        {"no break: never part of a character", "中中中", 5, 3, 3},
        {"no break, ASCII", "abcdef", 4, 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TextCut cut = CutText(c.text, c.limit);
        EXPECT_EQ(cut.end, c.end);
        EXPECT_EQ(cut.next, c.next);
    }
}

TEST(TextPieces, PiecesKeepEveryLineAndStayWithinTheSize) {
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += std::to_string(i) + "行。" + "\r\n"; // at most 9 bytes a line
    text += "末行";
    // 11 bytes just hold the longest line with its break: "199", two three-byte characters and CR
    // LF.
    for (std::size_t size : {11u, 16u, 64u, 1000u}) {
        SCOPED_TRACE(size);
        std::vector<std::string> pieces;
        AppendInPieces(pieces, text, size);
        std::string joined;
        for (const std::string& piece : pieces) {
            EXPECT_LE(piece.size(), size);
            joined += (joined.empty() ? "" : "\r\n") + piece;
        }
        EXPECT_EQ(joined, text); // each boundary stands for one line break
    }
}

} // namespace
} // namespace tav
