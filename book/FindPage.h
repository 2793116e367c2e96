#pragma once

#include "state/App.h"

#include <string>

namespace tav {

// The page that shows the first occurrence of text in the open book, searching
// the boxes in order (case-sensitive, anywhere in a line); the display line of
// the occurrence decides the page. 0 when no box holds the text, or no book is
// loaded.
int FindPageOfText(App& app, const std::string& text);

// The page within reach pages of page that shows text, the nearest to page
// first (the earlier of two as near). The pages' display lines are searched as
// one run of text, so text wrapped at other places than it was (another width,
// font or indentation) is still found; the page of its first character counts.
// 0 when text is empty, no book is loaded or none of those pages shows it.
int FindPageOfTextNear(App& app, const std::string& text, int page, int reach);

// The page where entry index (0-based) of ChapterTitles begins: for an EPUB
// book, the page of the first line of the chunk its navigation leads to
// (ChapterChunks); otherwise, or when that place is not known, the page of
// the first occurrence of title (FindPageOfText).
int FindPageOfChapter(App& app, int index, const std::string& title);

} // namespace tav
