#pragma once

#include "state/App.h"

namespace tav {

// "查找.." and Ctrl+F: asks for a text in the input box (the last one
// searched offered), opens the list on the results ("查找结果") and searches
// the book, the rows arriving as they are found; the row of the first hit at
// or after the current page is marked once it is there. Asking again for the
// text of a finished search of this book reopens its results.
void AskAndSearch(App& app);

// F3 and Shift+F3: shows the page of the next or previous hit from the
// current page (NextHitIndex) and marks the hit; without results it asks
// for a text as AskAndSearch does.
void GoToNextHit(App& app, bool forward);

// A double click on a result row: the list closes and the hit's page shows,
// the hit marked.
void JumpToSearchHit(App& app);

// The keys the reader answers while it is the active window (Ctrl+F, F3,
// Shift+F3): true when the key was one of them.
bool OnReaderKey(App& app, int key, int modifiers);

} // namespace tav
