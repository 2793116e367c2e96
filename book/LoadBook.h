#pragma once

#include "book/ChunkReader.h"
#include "state/App.h"

#include <cstddef>
#include <string>

namespace tav {

// Lays the book at path (always BookPath) out in hidden wrapping boxes: a
// plain-text book is read into TextChunks first, an EPUB book comes with
// TextChunks filled. One box per chunk, of width BoxWidthFor(WindowWidth) and font
// FontName / FontSize; then ChunkLineStarts, TotalLines and PageCount. Writes
// its progress on the canvas and paints no page: callers show one. True when
// PageCount is known; CurrentPage is then 1 and LoadedBookPath is path.
//
// False when the file cannot be read, when there is no text (an empty file, or
// an EPUB book without chunks: the window is then no longer always on top), or
// when not one line fits on a page (LinesPerPage <= 0). The previous book is
// gone either way. Also false, changing nothing, while another load or chapter
// search runs (LoadInProgress): callers that start a load from a window event
// check LoadInProgress first and do nothing.
//
// A plain-text book goes from the file into its boxes chunk by chunk and is
// never held twice, nor whole: each box is told where its chunk starts in the
// file, so that it can let its text go once laid out; lines are counted while
// the book is read, a few chunks behind. TextChunks keeps an empty entry per
// box, and laying the book out anew reads the file again. An EPUB book's
// chunks stay, for they are all there is of it. Window events are processed
// before every chunk is read and after every box's line count.
bool LoadBook(App& app, const std::string& path, std::size_t pieceBytes = kPieceBytes);

// For an EPUB book being converted: gives its next chunk a box (kept in
// EarlyChunkBoxes) of the width and font LoadBook would give it, so that it is
// laid out while the rest of the book is converted. LoadBook takes these boxes
// over when they are one per chunk and the width and font are still the same;
// otherwise it empties them and lays the book out as usual.
void BoxChunkEarly(App& app, const std::string& chunk);
// Empties the early boxes and forgets them.
void DropEarlyBoxes(App& app);

// Clears the canvas and paints the book's title and "小说加载中,请耐心等候...".
void ShowLoadingScreen(App& app, const std::string& path);

// Forgets the previous book's layout: its boxes are emptied and no longer used,
// ChunkBoxes and ChunkLineStarts are emptied, PageCount and TotalLines are 0.
void ClearBook(App& app);

} // namespace tav
