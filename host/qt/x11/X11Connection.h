#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace tav {

// Qt's own connection to the X server, or null unless the program runs on the
// xcb platform with a live connection (under "offscreen" there is none).
xcb_connection_t* LiveX11Connection();

// Whether the X server is the one of a Wayland desktop (XWayland): the
// session is a Wayland one. The pointer's position it reports then stays put
// while the pointer is over Wayland windows.
bool RunsOnWayland();

// The root window of the connection's first screen.
xcb_window_t FirstRoot(xcb_connection_t* c);

// Waits until the X server has handled every request sent so far; false off X11.
bool X11RoundTrip();

// The atom of name; with onlyIfExists, XCB_ATOM_NONE when nobody made it yet
// (and on any error).
xcb_atom_t X11InternAtom(xcb_connection_t* c, const char* name, bool onlyIfExists);

// Owns a reply of xcb, which is freed with free().
struct XcbFree {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, XcbFree>;

} // namespace tav
