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

// The menu item "页面调整..": the user sizes the reader with the mouse
// (AdjustPageSize), then the open book is laid out again at the new width, at
// the same text; without a book the welcome page is painted anew.
void AdjustPage(App& app);

// The settings window's button: saves and closes (SaveSettingsAndClose), then
// paints the welcome page and lays the open book out again; nothing of this
// after a taken update or a click while a check runs.
void OnSettingsButton(App& app);

} // namespace tav
