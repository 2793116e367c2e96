#pragma once

#include "state/App.h"

namespace tav {

// The sizing half of "页面调整..": the user sizes the reader with the mouse; the
// new size becomes the window size in "Ebook.ini" and the lines per page follow
// it. Laying the book out again is the caller's (AdjustPage).
void AdjustPageSize(App& app);

// The height of the list panel for a window height: 220 below 250 pixels,
// else the window's height less 50.
int ListHeightFor(int windowHeight);

} // namespace tav
