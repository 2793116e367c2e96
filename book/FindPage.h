#pragma once

#include "state/App.h"

#include <string>

namespace tav {

// The page that shows the first occurrence of text in the open book, searching
// the boxes in order (case-sensitive, anywhere in a line); the display line of
// the occurrence decides the page. 0 when no box holds the text, or no book is
// loaded.
int FindPageOfText(App& app, const std::string& text);

// The page where entry index (0-based) of ChapterTitles begins: for an EPUB
// book, the page of the first line of the chunk its navigation leads to
// (ChapterChunks); otherwise, or when that place is not known, the page of
// the first occurrence of title (FindPageOfText).
int FindPageOfChapter(App& app, int index, const std::string& title);

} // namespace tav
