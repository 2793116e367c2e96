#include "host/qt/X11ActiveWindow.h"

#include "host/qt/X11Connection.h"

#include <cstring>
#include <memory>
#include <optional>

namespace tav {
namespace {

// How far up from the focus window a class is looked for.
constexpr int kMaxAncestors = 16;

std::optional<std::string> classOf(xcb_connection_t* c, xcb_window_t w) {
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 128), nullptr));
    if (!reply || reply->type != XCB_ATOM_STRING || reply->format != 8)
        return std::nullopt;
    // "instance\0class\0"
    const char* value = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const std::size_t length = static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
    const std::size_t instanceEnd = ::strnlen(value, length);
    if (instanceEnd + 1 >= length)
        return std::string();
    const char* cls = value + instanceEnd + 1;
    return std::string(cls, ::strnlen(cls, length - instanceEnd - 1));
}

xcb_window_t parentOf(xcb_connection_t* c, xcb_window_t w) {
    XcbReply<xcb_query_tree_reply_t> reply(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
    // A failed query gives no window, which ends the climb in isActive().
    return reply ? reply->parent : xcb_window_t{XCB_WINDOW_NONE};
}

} // namespace

std::string X11ActiveWindow::windowClass() {
    xcb_connection_t* c = LiveX11Connection();
    if (!c)
        return {};
    const xcb_window_t root = FirstRoot(c);
    if (m_netActiveWindow == XCB_ATOM_NONE)
        m_netActiveWindow = X11InternAtom(c, "_NET_ACTIVE_WINDOW", false);
    XcbReply<xcb_get_property_reply_t> active(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, m_netActiveWindow, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (active && active->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(active.get()) >= 4) {
        xcb_window_t w;
        std::memcpy(&w, xcb_get_property_value(active.get()), sizeof w);
        if (w == XCB_WINDOW_NONE)
            return {};
        return classOf(c, w).value_or(std::string());
    }

    // No window manager tells: the focus window, or the first ancestor with a class.
    XcbReply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_window_t w = focus ? focus->focus : xcb_window_t{XCB_WINDOW_NONE};
    for (int depth = 0; depth < kMaxAncestors; ++depth) {
        if (w == XCB_WINDOW_NONE || w == XCB_INPUT_FOCUS_POINTER_ROOT || w == root)
            return {};
        if (auto cls = classOf(c, w))
            return *cls;
        w = parentOf(c, w);
    }
    return {};
}

} // namespace tav
