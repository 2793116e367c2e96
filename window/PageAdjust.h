#pragma once

#include "state/App.h"

namespace tav {

// The menu item "页面调整..": the user sizes the reader with the mouse; the new
// size becomes the window size in "Ebook.ini", the lines per page follow it,
// and the open book is laid out again at the new width, at the same text.
void AdjustPage(App& app);

// The height of the list panel for a window height: 220 below 250 pixels,
// else the window's height less 50.
int ListHeightFor(int windowHeight);

} // namespace tav
