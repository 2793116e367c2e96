#pragma once

#include <string>
#include <xcb/xcb.h>

namespace tav {

// The window class (the second string of WM_CLASS) of the desktop's active
// window: the one the window manager names in _NET_ACTIVE_WINDOW, or without
// such a window manager the window holding the keyboard focus, or the nearest
// of its ancestors that has a class. "" off X11 or when no window is active.
class X11ActiveWindow {
public:
    std::string windowClass();

private:
    xcb_atom_t m_netActiveWindow = XCB_ATOM_NONE;
};

} // namespace tav
