#pragma once

#include <QRect>

class QWidget;

namespace tav {

// Gives a top-level window this geometry and makes its size its minimum and
// maximum too (WM_NORMAL_HINTS on X11). Tiling window managers (sway, i3 and
// the like) float a window whose size cannot change instead of tiling it, and
// ask again each time the window is mapped; stacking ones move it as before.
// Every change of the window's size goes through here, so the hints always
// say the size it has.
void SetFixedWindowGeometry(QWidget& window, const QRect& geometry);

// The same at the window's present place.
void SetFixedWindowSize(QWidget& window, QSize size);

} // namespace tav
