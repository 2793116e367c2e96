#pragma once

#include <cstdlib>
#include <memory>

struct xcb_connection_t;

namespace tav {

// The program's connection to the X server, or null when it does not run on
// the xcb platform (the offscreen platform of the tests) or the connection is
// broken.
xcb_connection_t* LiveX11Connection();

// Waits until the X server has handled every request sent so far; false off X11.
bool X11RoundTrip();

// Owns a reply of xcb, which is freed with free().
struct XcbFree {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, XcbFree>;

} // namespace tav
