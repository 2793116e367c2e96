#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <xcb/xcb.h>

class QSocketNotifier;

namespace tav {

// Follows whether a compositing manager runs: the owner of the selection
// _NET_WM_CM_S0 of the first screen, watched through XFixes on a connection of
// its own, so a compositor that starts or stops during the run is noticed.
// Each change is reported on the GUI thread. Off X11 nothing runs.
class X11CompositorWatch final : public QObject {
public:
    using Changed = std::function<void(bool running)>;
    explicit X11CompositorWatch(Changed changed);
    ~X11CompositorWatch() override;

    bool compositorRunning() const { return m_running; }

private:
    bool ownerExists() const;
    void readEvents();

    Changed m_changed;
    xcb_connection_t* m_c = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    std::uint8_t m_xfixesEvent = 0;
    bool m_running = false;
};

} // namespace tav
