#pragma once

#include "Canvas.h"
#include "GlobalInput.h"
#include "HostEvents.h"
#include "HostTypes.h"
#include "ListSurface.h"
#include "SettingsWindow.h"
#include "Speech.h"
#include "SyncServices.h"
#include "TextBoxes.h"
#include "UpdateServices.h"
#include "WindowEffects.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tav {

// Everything the reader's logic asks of the desktop. Implementations: the Qt
// host (the real program), the fake host (logic tests). File and settings
// services are plain C++ (host/files) and shared by both.
class Host {
public:
    virtual ~Host() = default;

    // Program, windows and events.
    virtual void setEventSink(HostEvents* sink) = 0;
    // Creates the main window, hidden; its creation event has run when this returns.
    virtual void loadMainWindow() = 0;
    // Puts the main window on the screen. Start-up calls it once the window has
    // its size and its first page, so nothing half-made ever flashes up.
    virtual void showMainWindow() = 0;
    // Runs until the main window is destroyed or endProgram() is called;
    // returns the exit code.
    virtual int runMessageLoop() = 0;
    virtual void destroyMainWindow() = 0;
    // Ends the program with this exit code as soon as control returns to the loop
    // (or at once, when the loop is not running yet).
    virtual void endProgram(int exitCode) = 0;

    // The screen the main window lies on, or opens on while it is hidden.
    virtual ScreenRect mainScreen() const = 0;
    virtual int controlWidth(Control c) const = 0;
    virtual int controlHeight(Control c) const = 0;
    virtual void setControlWidth(Control c, int pixels) = 0;
    virtual void setControlHeight(Control c, int pixels) = 0;
    virtual void setControlVisible(Control c, bool visible) = 0;
    virtual void setWindowTitle(const std::string& title) = 0;
    virtual void setAlwaysOnTop(bool onTop) = 0;
    virtual bool alwaysOnTop() const = 0;

    virtual void processPendingEvents() = 0;
    // Waits while processing window events.
    virtual void wait(int milliseconds) = 0;
    // A monotonic millisecond counter.
    virtual std::int64_t uptimeMs() const = 0;
    virtual LocalTime localTime() const = 0;

    // The single-instance guard: true when another reader of this user holds the
    // guard called name; otherwise takes it for this process and returns false.
    // The reader that takes the guard also listens for later starts of the
    // program, which reach it as HostEvents::onRemoteCommand and onBookHandedOver.
    virtual bool otherInstanceRunning(const std::string& name) = 0;
    virtual void releaseInstanceGuard() = 0;
    // After otherInstanceRunning() said true: hands a book path (GBK) to that
    // reader to open; true when it took it.
    virtual bool handOverBook(const std::string& path) = 0;

    // Where the settings, the history and unpacked books live (no trailing "/").
    virtual std::string runDirectory() const = 0;

    virtual Canvas& canvas() = 0;
    virtual TextBoxes& textBoxes() = 0;
    virtual ListSurface& listSurface() = 0;

    // Moves the main window with the mouse while the left button, pressed on
    // the canvas, stays down; returns when it is released. A click without
    // movement moves nothing.
    virtual void dragWindow() = 0;
    // The mouse pointer in screen coordinates.
    virtual Point mousePosition() const = 0;
    // Pops up "右键菜单" at a screen point; the chosen item arrives as
    // HostEvents::onMenuItem after the menu has closed.
    virtual void popupMenu(Point screen) = 0;
    virtual void setMenuItemText(MenuItem item, const std::string& text) = 0;

    // Dialogs. Style is a sum of msgbox:: values; an empty title means "信息：".
    virtual MessageResult messageBox(const std::string& text, int style, const std::string& title = {}) = 0;
    // The input box for a number: true when OK was pressed, and then target is
    // the leading whole number of the typed text; on Cancel target keeps its value.
    virtual bool inputNumber(const std::string& message, const std::string& title,
                             const std::string& initialText, int& target) = 0;
    // The same input box for any text: the text typed when OK was pressed,
    // nothing on Cancel.
    virtual std::optional<std::string> inputText(const std::string& message, const std::string& title,
                                                 const std::string& initialText) = 0;
    // The open-file dialog. filter is written "label|pattern|label|pattern";
    // nothing when the user cancels. An empty initialDirectory starts in the
    // user's home.
    virtual std::optional<std::string> openFileDialog(const std::string& title,
                                                      const std::string& initialName,
                                                      const std::string& filter,
                                                      const std::string& initialDirectory) = 0;

    // The network, the program's own directory and starting programs, for the update check.
    virtual UpdateServices& updateServices() = 0;
    // The clock, the worker thread, the WebDAV client and the password store
    // of the position sync.
    virtual SyncServices& syncServices() = 0;
    // Desktop-wide input (the hotkeys, the mouse observer) and what the boss
    // toggle, wheel paging and translucency ask of the main window.
    virtual GlobalInput& globalInput() = 0;
    // Whether a control is shown (its own visible property: the list surface
    // counts as shown while the hidden main window carries it).
    virtual bool controlVisible(Control c) const = 0;
    // The main window is the desktop's active window.
    virtual bool mainWindowActive() const = 0;
    // Window effects: the colour key and alpha, edge hiding's moves and clock,
    // the tray icon.
    virtual WindowEffects& windowEffects() = 0;

    // The clock "时钟1": HostEvents::onClockTick every period milliseconds; a
    // period of 0 or less stops it. Setting a period restarts the clock.
    virtual void setClockPeriod(int milliseconds) = 0;
    // The pointer watch of the reader that hides by itself:
    // HostEvents::onWatchTick every period milliseconds; 0 or less stops it.
    virtual void setWatchPeriod(int /*milliseconds*/) {}

    // The speech engine that reads pages aloud; one that never speaks where
    // the host has none.
    virtual Speech& speech() {
        static NoSpeech none;
        return none;
    }

    // Interactive sizing of the main window. With the border on, the window
    // shows its outline; sizeWindowInteractively() lets the user drag its
    // bottom-right corner and returns when the sizing has ended (a click or
    // Return keeps the size, Escape restores the old one). Never smaller than
    // 100 x 100. The canvas is not resized: the caller does that.
    virtual void setWindowBorder(bool border) = 0;
    virtual void sizeWindowInteractively() = 0;

    // Shows the settings window "通用设置" modally over the main window; its
    // creation event runs first, and the call returns when it is gone (closed
    // by the program, or by the user without saving).
    virtual void runSettingsWindow() = 0;
    // The controls of the open settings window.
    virtual SettingsWindow& settingsWindow() = 0;
};

} // namespace tav
