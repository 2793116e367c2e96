#pragma once

#include "host/qt/x11/MouseMessages.h"
#include "host/qt/x11/ScrollSteps.h"

#include <QObject>
#include <functional>
#include <map>
#include <thread>
#include <utility>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace tav {

// Watches every mouse button and wheel event of the desktop through XInput 2.2
// raw events on a connection of its own, so Qt's event stream is untouched.
// Raw events only observe: every event still reaches its window, also while
// another client grabs the pointer. The wheel is read from the devices' scroll
// valuators where they have them (raw motion), so the buttons the server makes
// up from a touchpad's smooth scrolling do not count twice; each valuator's
// movement is added up into whole notches. Motion is asked for only from the
// pointers that have a scroll valuator (asked again whenever the devices
// change), so a pointer that cannot scroll, such as the XTEST one of remote
// desktops and input tools, wakes nothing when it moves. The events are read
// on a thread of its own, so the motion costs no turn of the GUI's event loop;
// what they mean is reported on the GUI thread.
class X11MouseObserver final : public QObject {
public:
    using Seen = std::function<void(const MouseMessage&)>;
    explicit X11MouseObserver(Seen seen);
    ~X11MouseObserver() override;

    // Starts watching, after stopping a watch already running. False off X11
    // or when the server lacks XInput 2.
    bool start();
    void stop();
    bool running() const { return m_c != nullptr; }

private:
    struct ScrollAxis {
        int valuator;
        bool horizontal;
        double increment;
    };
    // The reading thread: waits for events until woken through m_wake.
    void watch();
    void readEvents(std::vector<MouseMessage>& seen);
    void readScroll(const xcb_input_raw_button_press_event_t* raw, std::vector<MouseMessage>& seen);
    // Asks which pointers scroll and selects raw motion from those alone;
    // false when the server refused.
    bool hearScrollingPointers();

    Seen m_seen;
    xcb_connection_t* m_c = nullptr;
    std::thread m_thread;
    int m_wake = -1;
    std::uint8_t m_xinputOpcode = 0;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    // The scroll valuators of each pointer that has some, as the devices are now.
    std::map<xcb_input_device_id_t, std::vector<ScrollAxis>> m_scrollAxes;
    // What each device's scroll valuator moved short of a whole notch.
    std::map<std::pair<xcb_input_device_id_t, int>, ScrollSteps> m_scrollSteps;
};

} // namespace tav
