#pragma once

#include <xcb/xcb.h>

namespace tav {

// Whether a window is the desktop's active window: the one the window manager
// names in _NET_ACTIVE_WINDOW, or without such a window manager the window
// holding the keyboard focus (or one of its ancestors). False off X11.
class X11ActiveWindow {
public:
    bool isActive(xcb_window_t window);

private:
    xcb_atom_t m_netActiveWindow = XCB_ATOM_NONE;
};

} // namespace tav
