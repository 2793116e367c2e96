/*
 * Keeps a private X connection on which the server announces changes of the compositor selection's
 * owner. The constructor sets it up in strict order: connect, agree on XFixes, get the atom,
 * select the events, ask for the present owner, then listen on the socket. From then on
 * readEvents() drains the queue and asks for the owner again, calling back only when the answer
 * differs from m_running.
 */
#include "host/qt/x11/X11CompositorWatch.h"

#include "host/qt/x11/X11Connection.h"

#include <QSocketNotifier>
#include <xcb/xfixes.h>

namespace tav {

X11CompositorWatch::X11CompositorWatch(Changed changed) : m_changed(std::move(changed)) {
    if (!LiveX11Connection())
        return;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_query_extension_reply_t* xfixes =
        xcb_connection_has_error(c) ? nullptr : xcb_get_extension_data(c, &xcb_xfixes_id);
    // XFixes answers only a client that told it its version first.
    XcbReply<xcb_xfixes_query_version_reply_t> version(
        xfixes && xfixes->present
            ? xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 1, 0), nullptr)
            : nullptr);
    const xcb_atom_t selection =
        version ? X11InternAtom(c, "_NET_WM_CM_S0", false) : xcb_atom_t{XCB_ATOM_NONE};
    // Every failure above ends up here as a missing atom. xcb_connect() returns an object even
    // when it fails, so it is released in that case too.
    if (selection == XCB_ATOM_NONE) {
        xcb_disconnect(c);
        return;
    }
    m_c = c;
    m_selection = selection;
    // The server assigns an extension's event numbers at run time, so the code is an offset from
    // the extension's first event.
    m_xfixesEvent = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
    xcb_xfixes_select_selection_input(c, FirstRoot(c), selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    // Asked after the selection is watched, so no change falls in between.
    m_running = ownerExists();
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { readEvents(); });
}

X11CompositorWatch::~X11CompositorWatch() {
    // The notifier goes first because it watches the descriptor that xcb_disconnect() closes.
    delete m_notifier;
    if (m_c)
        xcb_disconnect(m_c);
}

bool X11CompositorWatch::ownerExists() const {
    XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, m_selection), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

void X11CompositorWatch::readEvents() {
    bool notified = false;
    while (m_c) {
        XcbReply<xcb_generic_event_t> event(xcb_poll_for_event(m_c));
        if (!event)
            break;
        // One readable signal may stand for several events, so all are taken and remembered as a
        // single flag.
        notified |= (event->response_type & 0x7F) == m_xfixesEvent;
    }
    if (xcb_connection_has_error(m_c)) {
        // The server went away: nothing more will change.
        m_notifier->setEnabled(false);
        return;
    }
    // A new owner may replace the old one at once: ask who owns it now.
    const bool running = notified ? ownerExists() : m_running;
    // One compositor replacing another ends here: there was an owner before and there is one now.
    if (running == m_running)
        return;
    // Stored before the call, so compositorRunning() already gives the new answer inside the
    // callback.
    m_running = running;
    m_changed(running);
}

} // namespace tav
