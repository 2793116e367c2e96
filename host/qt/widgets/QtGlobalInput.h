#pragma once

#include "host/api/GlobalInput.h"
#include "host/api/HostEvents.h"
#include "host/qt/desktop/PortalShortcut.h"
#include "host/qt/x11/X11ActiveWindow.h"
#include "host/qt/x11/X11Hotkeys.h"
#include "host/qt/x11/X11MouseObserver.h"

#include <functional>

namespace tav {

// Desktop-wide input on X11: key grabs on the root window for the hotkeys,
// XInput raw events for the mouse, the window manager's active window. On a
// Wayland desktop (the reader runs through XWayland) these see only X11
// windows, so the whole-run hotkey is bound through the desktop portal's
// global shortcuts where the desktop offers them, and grabbed as on X11 where
// it does not (said once on standard error). On other platforms (offscreen)
// hotkeys are refused and nothing is observed.
class QtGlobalInput final : public GlobalInput {
public:
    // mainWindow gives the main window's X id as it is now (0 before it has one).
    QtGlobalInput(std::function<HostEvents*()> sink, std::function<std::uint32_t()> mainWindow);

    int registerHotkey(int modifiers, int virtualKey) override {
        return m_hotkeys.add(modifiers, virtualKey);
    }
    int registerWholeRunHotkey(int modifiers, int virtualKey) override;
    void unregisterHotkey(int id) override;
    Reach reach() const override;
    bool installMouseObserver() override { return m_observer.start(); }
    void removeMouseObserver() override { m_observer.stop(); }
    bool mainWindowInFront() const override { return m_active.isActive(m_mainWindow()); }
    bool controlKeyHeld() const override;

private:
    void pressed(int id);
    void portalFailed(const QString& reason);

    std::function<HostEvents*()> m_sink;
    std::function<std::uint32_t()> m_mainWindow;
    X11Hotkeys m_hotkeys;
    X11MouseObserver m_observer;
    mutable X11ActiveWindow m_active;
    const bool m_wayland;
    PortalShortcut m_portal;
    // The whole-run hotkey the portal holds for us, or that is grabbed while
    // it does not; id 0 when none.
    struct {
        int id = 0;
        int modifiers = 0;
        int virtualKey = 0;
        bool grabbed = false; // held by a grab of our own meanwhile
    } m_portalHotkey;
};

} // namespace tav
