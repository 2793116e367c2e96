#pragma once

class QWindow;

namespace tav {

// Makes the window the active one, the way a taskbar asks the window manager
// to (_NET_ACTIVE_WINDOW from a pager), so that focus-stealing prevention does
// not keep a window the user called back by hotkey or mouse in the background.
// Without such a window manager the window takes the input focus itself.
// False off X11.
bool ActivateX11Window(const QWindow& window);

} // namespace tav
