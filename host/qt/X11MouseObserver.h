#pragma once

#include "host/qt/MouseMessages.h"

#include <QObject>
#include <functional>
#include <xcb/xcb.h>

class QSocketNotifier;

namespace tav {

// Watches every mouse button and wheel event of the desktop through XInput 2.2
// raw events on a connection of its own, so Qt's event stream is untouched.
// Raw events only observe: every event still reaches its window, also while
// another client grabs the pointer. No motion is selected, so moving the
// mouse costs nothing. Events are reported on the GUI thread.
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
    void readEvents();

    Seen m_seen;
    xcb_connection_t* m_c = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    std::uint8_t m_xinputOpcode = 0;
};

} // namespace tav
