#pragma once

#include "HostTypes.h"
#include "RemoteCommand.h"
#include "SettingsWindow.h"

#include <cstdint>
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
    // the path is UTF-8 text.
    virtual void onFileDropped(const std::string& /*path*/) {}
    // A later start of the program asked this reader to carry out a command,
    // or handed it a book (GBK path) to open.
    virtual void onRemoteCommand(RemoteCommand /*command*/) {}
    virtual void onBookHandedOver(const std::string& /*path*/) {}
    // An item of the popup menu was chosen; arrives after the menu has closed.
    virtual void onMenuItem(MenuItem /*item*/) {}
    // A key pressed while the main window is active: a Windows virtual-key
    // code and the modifier code (1 Ctrl, 2 Shift, 4 Alt).
    virtual void onReaderKey(int /*key*/, int /*modifiers*/) {}

    // The list panel: the mouse moved over the surface (surface coordinates), the
    // wheel turned over it (1 or more: away from the user), a double click or a
    // right press on one of its objects, the scroll bar's position changed, an
    // object is about to be destroyed.
    virtual void onListMouseMove(int /*x*/, int /*y*/) {}
    virtual void onListWheel(int /*distance*/) {}
    virtual void onListObjectDoubleClick(int /*object*/) {}
    virtual void onListObjectRightPress(int /*object*/) {}
    virtual void onListBarChanged(int /*position*/) {}
    virtual void onListObjectDestroyed(int /*object*/) {}

    // Desktop-wide input: a registered hotkey was pressed; the mouse observer saw
    // a button or wheel event anywhere on the desktop (message and mouseData as
    // in GlobalInput.h); the main window became the active window or stopped being it.
    virtual void onHotkey(int /*id*/) {}
    virtual void onDesktopMouse(int /*message*/, std::uint32_t /*mouseData*/) {}
    virtual void onMainWindowActivated() {}
    virtual void onMainWindowDeactivated() {}

    // Window effects: a tick of the edge-hiding clock; the tray icon was clicked
    // (1 left button released, 2 left double click, 3 right button released or
    // the context-menu key).
    virtual void onEdgePollTick() {}
    virtual void onTrayEvent(int /*kind*/) {}

    // A tick of the clock "时钟1" (automatic page turning).
    virtual void onClockTick() {}
    // A tick of the pointer watch (Host::setWatchPeriod).
    virtual void onWatchTick() {}
    // The speech engine has spoken its text to the end.
    virtual void onSpeechFinished() {}

    // The settings window: created (before it shows), about to be destroyed, its
    // tab changed, its button clicked, a check box clicked (ticked: the state
    // after the click), a key pressed in a hotkey box (virtual-key code and
    // modifier code, 1 Ctrl, 2 Shift, 4 Alt) or a double click in one (boxes by
    // action index, as in SettingsWindow).
    virtual void onSettingsCreated() {}
    virtual void onSettingsDestroyed() {}
    virtual void onSettingsTabChanged(int /*tab*/) {}
    virtual void onSettingsButton() {}
    virtual void onSettingsCheckBox(SettingsCheck /*box*/, bool /*ticked*/) {}
    virtual void onHotkeyBoxKey(int /*action*/, int /*key*/, int /*modifiers*/) {}
    virtual void onHotkeyBoxDoubleClick(int /*action*/) {}
    // The user picked a named chapter rule (its index) or edited the expression.
    virtual void onSettingsChapterChoice(int /*index*/) {}
    virtual void onSettingsChapterRuleEdited() {}
};

} // namespace tav
