#pragma once

#include "state/App.h"

namespace tav {

// Lays the open book out again after its page size or font changed and shows
// the page that holds PageFirstLine, the first line shown before (page 1 when
// no line holds it any more): one load of
// the book through the loader, wrapping at the present WindowWidth; then the
// chapter list and the mouse observer. A failed load leaves the loader's
// message and no book. Nothing happens while another load runs.
void RelayoutBook(App& app);

// The first part of it: the load and the page holding PageFirstLine painted,
// without the chapter search. False when the load failed or was refused.
bool ReloadAtFirstLine(App& app);

} // namespace tav
