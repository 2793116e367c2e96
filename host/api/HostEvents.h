#pragma once

#include <string>

namespace tav {

// What the host tells the program. Every call arrives on the one GUI thread;
// handlers may run inside long operations that process pending events.
class HostEvents {
public:
    virtual ~HostEvents() = default;

    // The main window exists; runs before loadMainWindow() returns.
    virtual void onMainWindowCreated() = 0;
    // The window manager, the session or a signal asks the program to end.
    // The handler runs the shutdown sequence, which ends by destroying the window.
    virtual void onCloseRequested() = 0;

    virtual void onCanvasLeftPress(int /*x*/, int /*y*/) {}
    virtual void onCanvasRightPress(int /*x*/, int /*y*/) {}
    // A file was dropped on the main window (or handed over on the command line);
    // the path is GBK text.
    virtual void onFileDropped(const std::string& /*path*/) {}
};

} // namespace tav
