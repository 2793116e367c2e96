/*
 * Gives the X11 code its access to Qt's connection and wraps a few basic xcb requests. Failures
 * come back as null, false or the none value instead of an error, and callers test for these. The
 * atom lookup and the round trip block until the server replies.
 */
#include "host/qt/x11/X11Connection.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace tav {

xcb_connection_t* LiveX11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    return c && !xcb_connection_has_error(c) ? c : nullptr;
}

bool RunsOnWayland() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    const char* session = std::getenv("XDG_SESSION_TYPE");
    // Either variable is enough, and an empty WAYLAND_DISPLAY counts as unset.
    return (display && *display) || (session && std::strcmp(session, "wayland") == 0);
}

xcb_window_t FirstRoot(xcb_connection_t* c) {
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    return screens.rem > 0 ? screens.data->root : xcb_window_t{XCB_WINDOW_NONE};
}

xcb_atom_t X11InternAtom(xcb_connection_t* c, const char* name, bool onlyIfExists) {
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, onlyIfExists ? 1 : 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

bool X11RoundTrip() {
    xcb_connection_t* c = LiveX11Connection();
    if (!c)
        return false;
    // The server handles one connection's requests in order, so the reply to this harmless
    // question proves that the earlier ones are done.
    XcbReply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return reply != nullptr;
}

} // namespace tav
