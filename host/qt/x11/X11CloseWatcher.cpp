/*
 * Listens to the raw xcb events of the application and picks out close requests for one window
 * while a modal window is open. The constructor gets the two atoms that identify such a request
 * and installs the filter only on a live X11 connection. The callback is queued on the watcher
 * itself, so it is dropped if the watcher goes first.
 */
#include "host/qt/x11/X11CloseWatcher.h"

#include "host/qt/x11/X11Connection.h"

#include <QApplication>
#include <QWidget>

namespace tav {

X11CloseWatcher::X11CloseWatcher(QWidget& window, std::function<void()> closeRequested)
    : m_window(window), m_closeRequested(std::move(closeRequested)) {
    if (xcb_connection_t* c = LiveX11Connection()) {
        m_protocols = X11InternAtom(c, "WM_PROTOCOLS", false);
        m_deleteWindow = X11InternAtom(c, "WM_DELETE_WINDOW", false);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

X11CloseWatcher::~X11CloseWatcher() {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

bool X11CloseWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !message || m_deleteWindow == XCB_ATOM_NONE)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client, as a window manager's close request is;
    // without the mask it would not match.
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (client->format != 32 || client->type != m_protocols || client->data.data32[0] != m_deleteWindow)
        return false;
    // Without a modal window Qt delivers the close itself.
    if (!QApplication::activeModalWidget() || !m_window.testAttribute(Qt::WA_WState_Created) ||
        client->window != m_window.winId())
        return false;
    // The program's end may close dialogs and run loops: not inside Qt's event handling.
    QMetaObject::invokeMethod(
        this, [this] { m_closeRequested(); }, Qt::QueuedConnection);
    // The event is never consumed, so Qt still handles it as usual.
    return false;
}

} // namespace tav
