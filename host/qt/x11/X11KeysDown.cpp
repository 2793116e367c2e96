/*
 * Unpacks the X server's key bitmap into a bitset, left empty without a connection or a reply.
 */
#include "host/qt/x11/X11KeysDown.h"

#include "host/qt/x11/X11Connection.h"

namespace tav {

std::bitset<256> X11KeysDown() {
    std::bitset<256> down;
    xcb_connection_t* c = LiveX11Connection();
    if (!c)
        return down;
    const XcbReply<xcb_query_keymap_reply_t> keymap(xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr));
    if (!keymap)
        return down;
    // Eight keys a byte, lowest bit first: code 38 is bit 6 of byte 4.
    for (int code = 0; code < 256; ++code)
        if (keymap->keys[code / 8] & (1u << (code % 8)))
            down.set(static_cast<std::size_t>(code));
    return down;
}

} // namespace tav
