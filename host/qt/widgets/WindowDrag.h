#pragma once

class QWidget;

namespace tav {

// Moves the top-level window with the mouse while the left button, pressed on
// it, stays down, and returns when the button is released. A click without
// movement returns at once and moves nothing. Only the xcb platform has a
// pointer to follow; elsewhere this returns at once.
void DragWindow(QWidget& window);

} // namespace tav
