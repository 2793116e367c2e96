#pragma once

#include "state/App.h"

namespace tav {

// A double click on the history list: a book row or a position row with rows
// under it opens or closes; a position row hides the list and opens its book
// at its percentage (loading it unless it is the book open), then the chapter
// list and the mouse observer. The window gets its height back. Does nothing
// while a load or chapter search runs.
void OpenHistoryEntry(App& app);

// A double click on the chapter list: hides the list, records the position
// left, and shows the page holding the marked chapter's heading.
void JumpToChapter(App& app);

} // namespace tav
