#include "host/qt/X11MouseObserver.h"

#include "host/qt/X11Connection.h"

#include <QSocketNotifier>
#include <cstdlib>
#include <memory>
#include <vector>
#include <xcb/xinput.h>

namespace tav {
namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Owned = std::unique_ptr<T, FreeDeleter>;

// Raw events reach every client only from version 2.1 on; before, a client
// grabbing the pointer hides them.
constexpr std::uint16_t kXInputMajor = 2;
constexpr std::uint16_t kXInputMinor = 2;

bool selectRawButtons(xcb_connection_t* c, xcb_window_t root) {
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } mask{};
    mask.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    mask.head.mask_len = 1;
    mask.bits = XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
    Owned<xcb_generic_error_t> error(
        xcb_request_check(c, xcb_input_xi_select_events_checked(c, root, 1, &mask.head)));
    return !error;
}

} // namespace

X11MouseObserver::X11MouseObserver(Seen seen) : m_seen(std::move(seen)) {}

X11MouseObserver::~X11MouseObserver() {
    stop();
}

bool X11MouseObserver::start() {
    stop();
    // Only a program on X11 can watch the X server's mouse.
    if (!LiveX11Connection())
        return false;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    const xcb_query_extension_reply_t* xinput = xcb_get_extension_data(c, &xcb_input_id);
    Owned<xcb_input_xi_query_version_reply_t> version(
        xinput && xinput->present ? xcb_input_xi_query_version_reply(
                                        c, xcb_input_xi_query_version(c, kXInputMajor, kXInputMinor), nullptr)
                                  : nullptr);
    const xcb_window_t root = FirstRoot(c);
    if (!version || version->major_version < 2 || root == XCB_WINDOW_NONE || !selectRawButtons(c, root)) {
        xcb_disconnect(c);
        return false;
    }
    m_c = c;
    m_xinputOpcode = xinput->major_opcode;
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { readEvents(); });
    return true;
}

void X11MouseObserver::stop() {
    // Stopping may be asked from inside the notifier's own signal.
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
    }
    m_notifier = nullptr;
    if (m_c)
        xcb_disconnect(m_c);
    m_c = nullptr;
}

void X11MouseObserver::readEvents() {
    // Take everything that has arrived first: a handler may run an event loop
    // of its own, in which this is called again.
    std::vector<MouseMessage> seen;
    while (m_c) {
        Owned<xcb_generic_event_t> event(xcb_poll_for_event(m_c));
        if (!event)
            break;
        if ((event->response_type & 0x7F) != XCB_GE_GENERIC)
            continue;
        auto* raw = reinterpret_cast<xcb_input_raw_button_press_event_t*>(event.get());
        if (raw->extension != m_xinputOpcode)
            continue;
        const bool pressed = raw->event_type == XCB_INPUT_RAW_BUTTON_PRESS;
        if (!pressed && raw->event_type != XCB_INPUT_RAW_BUTTON_RELEASE)
            continue;
        if (auto message = MouseMessageOfButton(static_cast<int>(raw->detail), pressed))
            seen.push_back(*message);
    }
    // A server that went away leaves nothing to watch.
    if (m_c && xcb_connection_has_error(m_c))
        stop();
    for (const MouseMessage& m : seen)
        m_seen(m);
}

} // namespace tav
