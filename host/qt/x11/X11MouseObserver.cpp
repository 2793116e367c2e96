#include "host/qt/x11/X11MouseObserver.h"

#include "host/qt/x11/X11Connection.h"

#include <cstdlib>
#include <memory>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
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

// Buttons and motion (for the scroll valuators) of every master device, and
// the changes of the device list.
bool selectRawButtons(xcb_connection_t* c, xcb_window_t root) {
    struct Mask {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    };
    Mask masks[2]{};
    masks[0].head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    masks[0].head.mask_len = 1;
    masks[0].bits = XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE |
                    XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
    masks[1].head.deviceid = XCB_INPUT_DEVICE_ALL;
    masks[1].head.mask_len = 1;
    masks[1].bits = XCB_INPUT_XI_EVENT_MASK_HIERARCHY;
    static_assert(sizeof(Mask) == 8, "xcb reads the masks as one array");
    Owned<xcb_generic_error_t> error(
        xcb_request_check(c, xcb_input_xi_select_events_checked(c, root, 2, &masks[0].head)));
    return !error;
}

double valueOf(const xcb_input_fp3232_t& v) {
    return v.integral + static_cast<double>(v.frac) / 4294967296.0;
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
    m_wake = ::eventfd(0, EFD_CLOEXEC);
    if (m_wake < 0) {
        xcb_disconnect(c);
        return false;
    }
    m_c = c;
    m_xinputOpcode = xinput->major_opcode;
    m_thread = std::thread([this] { watch(); });
    return true;
}

void X11MouseObserver::stop() {
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(m_wake, &one, sizeof one);
        m_thread.join();
    }
    if (m_wake >= 0)
        ::close(m_wake);
    m_wake = -1;
    if (m_c)
        xcb_disconnect(m_c);
    m_c = nullptr;
    m_scrollAxes.clear();
    m_scrollSteps.clear();
}

void X11MouseObserver::watch() {
    pollfd fds[2] = {{xcb_get_file_descriptor(m_c), POLLIN, 0}, {m_wake, POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0)
            continue; // interrupted by a signal
        if (fds[1].revents)
            return;
        std::vector<MouseMessage> seen;
        readEvents(seen);
        // Each batch is handled on the GUI thread once it gets there; an
        // observer stopped meanwhile still reports what it saw.
        if (!seen.empty())
            QMetaObject::invokeMethod(
                this,
                [this, seen = std::move(seen)] {
                    for (const MouseMessage& m : seen)
                        m_seen(m);
                },
                Qt::QueuedConnection);
        // A server that went away leaves nothing to watch.
        if (xcb_connection_has_error(m_c))
            return;
    }
}

void X11MouseObserver::readEvents(std::vector<MouseMessage>& seen) {
    for (;;) {
        Owned<xcb_generic_event_t> event(xcb_poll_for_event(m_c));
        if (!event)
            break;
        if ((event->response_type & 0x7F) != XCB_GE_GENERIC)
            continue;
        auto* raw = reinterpret_cast<xcb_input_raw_button_press_event_t*>(event.get());
        if (raw->extension != m_xinputOpcode)
            continue;
        if (raw->event_type == XCB_INPUT_HIERARCHY) {
            m_scrollAxes.clear();
            m_scrollSteps.clear();
            continue;
        }
        if (raw->event_type == XCB_INPUT_RAW_MOTION) {
            readScroll(raw, seen);
            continue;
        }
        const bool pressed = raw->event_type == XCB_INPUT_RAW_BUTTON_PRESS;
        if (!pressed && raw->event_type != XCB_INPUT_RAW_BUTTON_RELEASE)
            continue;
        const bool emulated = raw->flags & XCB_INPUT_POINTER_EVENT_FLAGS_POINTER_EMULATED;
        if (auto message = MouseMessageOfButton(static_cast<int>(raw->detail), pressed, emulated))
            seen.push_back(*message);
    }
}

void X11MouseObserver::readScroll(const xcb_input_raw_button_press_event_t* raw,
                                  std::vector<MouseMessage>& seen) {
    const std::vector<ScrollAxis>& axes = scrollAxesOf(raw->sourceid);
    if (axes.empty())
        return;
    // The values follow the mask, one for each bit set, in the order of the bits.
    const std::uint32_t* mask = xcb_input_raw_button_press_valuator_mask(raw);
    const xcb_input_fp3232_t* values = xcb_input_raw_button_press_axisvalues(raw);
    const int count = xcb_input_raw_button_press_axisvalues_length(raw);
    int index = 0;
    for (int valuator = 0; valuator < raw->valuators_len * 32 && index < count; ++valuator) {
        if (!(mask[valuator / 32] & (1u << (valuator % 32))))
            continue;
        const double distance = valueOf(values[index++]);
        for (const ScrollAxis& axis : axes) {
            if (axis.valuator != valuator)
                continue;
            const int notches = m_scrollSteps[{raw->sourceid, valuator}].add(distance, axis.increment);
            for (int n = 0; n < std::abs(notches); ++n)
                seen.push_back(MouseMessageOfScrollNotch(axis.horizontal, notches > 0));
        }
    }
}

const std::vector<X11MouseObserver::ScrollAxis>&
X11MouseObserver::scrollAxesOf(xcb_input_device_id_t device) {
    auto known = m_scrollAxes.find(device);
    if (known != m_scrollAxes.end())
        return known->second;
    std::vector<ScrollAxis>& axes = m_scrollAxes[device];
    Owned<xcb_input_xi_query_device_reply_t> reply(
        xcb_input_xi_query_device_reply(m_c, xcb_input_xi_query_device(m_c, device), nullptr));
    if (!reply)
        return axes;
    for (auto info = xcb_input_xi_query_device_infos_iterator(reply.get()); info.rem;
         xcb_input_xi_device_info_next(&info))
        for (auto cls = xcb_input_xi_device_info_classes_iterator(info.data); cls.rem;
             xcb_input_device_class_next(&cls))
            if (cls.data->type == XCB_INPUT_DEVICE_CLASS_TYPE_SCROLL) {
                const auto* scroll = reinterpret_cast<const xcb_input_scroll_class_t*>(cls.data);
                axes.push_back({scroll->number, scroll->scroll_type == XCB_INPUT_SCROLL_TYPE_HORIZONTAL,
                                valueOf(scroll->increment)});
            }
    return axes;
}

} // namespace tav
