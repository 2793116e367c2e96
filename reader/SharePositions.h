#pragma once

#include "state/App.h"

namespace tav {

// Starts sharing reading positions when a sync folder or address is set:
// every write of "Bookmark.lst" from now on shares this machine's places in
// the background, and a first run fetches the other machines' ones.
void StartSharingPositions(App& app);
// A book was opened and its first page shown: another machine's newer place
// may move it there (until a page is turned).
void SharePositionsOfOpenedBook(App& app);
// At exit, after the last save: this machine's places reach the shared place.
void StopSharingPositions(App& app);

} // namespace tav
