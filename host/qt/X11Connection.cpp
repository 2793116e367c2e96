#include "host/qt/X11Connection.h"

#include <QGuiApplication>

namespace tav {

xcb_connection_t* LiveX11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    // The connection belongs to Qt, so callers must not disconnect it.
    return c && !xcb_connection_has_error(c) ? c : nullptr;
}

xcb_window_t FirstRoot(xcb_connection_t* c) {
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    return screens.rem > 0 ? screens.data->root : xcb_window_t{XCB_WINDOW_NONE};
}

} // namespace tav
