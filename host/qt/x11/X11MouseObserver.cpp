#include "host/qt/x11/X11MouseObserver.h"

#include "host/qt/x11/X11Connection.h"

#include <cstdlib>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>
#include <xcb/xinput.h>

namespace tav {
namespace {

// Raw events reach every client only from version 2.1 on; before, a client
// grabbing the pointer hides them.
constexpr std::uint16_t kXInputMajor = 2;
constexpr std::uint16_t kXInputMinor = 2;

// One device's event mask as XISelectEvents reads it (a list of these).
struct Mask {
    xcb_input_event_mask_t head;
    std::uint32_t bits;
};
static_assert(sizeof(Mask) == 8, "xcb reads the masks as one array");

Mask MaskOf(xcb_input_device_id_t device, std::uint32_t bits) {
    return {{device, 1}, bits};
}

bool SelectMasks(xcb_connection_t* c, xcb_window_t root, const std::vector<Mask>& masks) {
    XcbReply<xcb_generic_error_t> error(
        xcb_request_check(c, xcb_input_xi_select_events_checked(
                                 c, root, static_cast<std::uint16_t>(masks.size()), &masks.front().head)));
    return !error;
}

// Buttons of every master device, and the changes of the device list. Motion
// comes from the pointers that scroll alone (hearScrollingPointers), selected
// after this so that no change of the devices in between goes unheard.
bool SelectRawButtons(xcb_connection_t* c, xcb_window_t root) {
    return SelectMasks(c, root,
                       {MaskOf(XCB_INPUT_DEVICE_ALL_MASTER, XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
                                                                XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE),
                        MaskOf(XCB_INPUT_DEVICE_ALL, XCB_INPUT_XI_EVENT_MASK_HIERARCHY)});
}

double ValueOf(const xcb_input_fp3232_t& v) {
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
    XcbReply<xcb_input_xi_query_version_reply_t> version(
        xinput && xinput->present ? xcb_input_xi_query_version_reply(
                                        c, xcb_input_xi_query_version(c, kXInputMajor, kXInputMinor), nullptr)
                                  : nullptr);
    const xcb_window_t root = FirstRoot(c);
    m_c = c;
    m_root = root;
    if (!version || version->major_version < 2 || root == XCB_WINDOW_NONE || !SelectRawButtons(c, root) ||
        !hearScrollingPointers()) {
        stop();
        return false;
    }
    m_wake = ::eventfd(0, EFD_CLOEXEC);
    if (m_wake < 0) {
        stop();
        return false;
    }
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
    m_root = XCB_WINDOW_NONE;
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

// Everything that has come, in one read of the socket: what arrives meanwhile
// wakes the next poll.
void X11MouseObserver::readEvents(std::vector<MouseMessage>& seen) {
    XcbReply<xcb_generic_event_t> event(xcb_poll_for_event(m_c));
    for (; event; event.reset(xcb_poll_for_queued_event(m_c))) {
        if ((event->response_type & 0x7F) != XCB_GE_GENERIC)
            continue;
        auto* raw = reinterpret_cast<xcb_input_raw_button_press_event_t*>(event.get());
        if (raw->extension != m_xinputOpcode)
            continue;
        if (raw->event_type == XCB_INPUT_HIERARCHY || raw->event_type == XCB_INPUT_DEVICE_CHANGED) {
            hearScrollingPointers();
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
    const auto known = m_scrollAxes.find(raw->sourceid);
    if (known == m_scrollAxes.end())
        return;
    const std::vector<ScrollAxis>& axes = known->second;
    // The values follow the mask, one for each bit set, in the order of the bits.
    const std::uint32_t* mask = xcb_input_raw_button_press_valuator_mask(raw);
    const xcb_input_fp3232_t* values = xcb_input_raw_button_press_axisvalues(raw);
    const int count = xcb_input_raw_button_press_axisvalues_length(raw);
    int index = 0;
    for (int valuator = 0; valuator < raw->valuators_len * 32 && index < count; ++valuator) {
        if (!(mask[valuator / 32] & (1u << (valuator % 32))))
            continue;
        const double distance = ValueOf(values[index++]);
        for (const ScrollAxis& axis : axes) {
            if (axis.valuator != valuator)
                continue;
            const int notches = m_scrollSteps[{raw->sourceid, valuator}].add(distance, axis.increment);
            for (int n = 0; n < std::abs(notches); ++n)
                seen.push_back(MouseMessageOfScrollNotch(axis.horizontal, notches > 0));
        }
    }
}

// A pointer's motion is heard from the pointer itself (its master's copy is
// not selected, so nothing counts twice), and only from pointers attached to a
// master, as the buttons are. The other attached pointers send only the
// changes of their valuators (which may give them a scroll valuator), a
// pointer that went floating nothing at all.
bool X11MouseObserver::hearScrollingPointers() {
    m_scrollAxes.clear();
    m_scrollSteps.clear();
    XcbReply<xcb_input_xi_query_device_reply_t> reply(
        xcb_input_xi_query_device_reply(m_c, xcb_input_xi_query_device(m_c, XCB_INPUT_DEVICE_ALL), nullptr));
    if (!reply)
        return false;
    std::vector<Mask> masks;
    for (auto info = xcb_input_xi_query_device_infos_iterator(reply.get()); info.rem;
         xcb_input_xi_device_info_next(&info)) {
        if (info.data->type == XCB_INPUT_DEVICE_TYPE_FLOATING_SLAVE)
            masks.push_back(MaskOf(info.data->deviceid, 0));
        if (info.data->type != XCB_INPUT_DEVICE_TYPE_SLAVE_POINTER)
            continue;
        std::vector<ScrollAxis> axes;
        for (auto cls = xcb_input_xi_device_info_classes_iterator(info.data); cls.rem;
             xcb_input_device_class_next(&cls))
            if (cls.data->type == XCB_INPUT_DEVICE_CLASS_TYPE_SCROLL) {
                const auto* scroll = reinterpret_cast<const xcb_input_scroll_class_t*>(cls.data);
                axes.push_back({scroll->number, scroll->scroll_type == XCB_INPUT_SCROLL_TYPE_HORIZONTAL,
                                ValueOf(scroll->increment)});
            }
        std::uint32_t bits = XCB_INPUT_XI_EVENT_MASK_DEVICE_CHANGED;
        if (!axes.empty()) {
            bits |= XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
            m_scrollAxes.emplace(info.data->deviceid, std::move(axes));
        }
        masks.push_back(MaskOf(info.data->deviceid, bits));
    }
    return masks.empty() || SelectMasks(m_c, m_root, masks);
}

} // namespace tav
