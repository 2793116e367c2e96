#pragma once

#include <xcb/xcb.h>

namespace tav {

// Qt's own connection to the X server, or none unless the program runs on the
// xcb platform with a live connection (under "offscreen" there is none).
xcb_connection_t* QtX11Connection();

// The root window of the connection's first screen.
xcb_window_t FirstRoot(xcb_connection_t* c);

} // namespace tav
