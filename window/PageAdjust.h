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

// The smallest side page sizing gives the window, and the smallest a page
// still reads on.
inline constexpr int kMinWindowSide = 100;

// A window side from "Ebook.ini" made usable: 0 or less keeps the present
// side; any side is at least kMinWindowSide and at most the screen's side.
int UsableWindowSide(int configured, int present, int screenSide);

} // namespace tav
