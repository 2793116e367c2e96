/*
 * Gathers the services a program needs from its platform into one object: the main window,
 * dialogs, timing, text boxes, updates, sync, speech and global input. Calls come in through the
 * Host interface, and events go out to the HostEvents sink that the program registers. Small
 * queries are answered here from remembered state, while the window, menu, effects and similar
 * parts are held through pointers and handed out by reference. Several members are built from
 * others or call back into the host, so their order of declaration matters.
 */
#pragma once

#include "host/api/Host.h"
#include "host/common/ControlTable.h"
#include "host/instance/InstanceGuard.h"
#include "host/qt/net/QtSyncServices.h"
#include "host/qt/net/QtUpdateServices.h"
#include "host/qt/speech/QtSpeech.h"
#include "host/qt/wrap/AdvanceCache.h"
#include "host/qt/wrap/LayoutThreads.h"
#include "host/qt/wrap/QtTextBoxes.h"

#include <QElapsedTimer>
#include <memory>

class QTimer;
class QWidget;

namespace tav {

// Declarations are enough here because the class holds these types through pointers; a source file
// that uses or destroys them needs the full headers.
class ChannelServer;
class MainWindow;
class PopupMenu;
class QtGlobalInput;
class QtSettingsWindow;
class QtWindowEffects;
class SignalWatcher;
class X11CloseWatcher;

// The host of the real program: Qt widgets on X11 (or offscreen in tests).
// Needs a QApplication to exist.
class QtHost final : public Host {
public:
    explicit QtHost(std::string runDirectory);
    // Defined out of line because the unique_ptr members point to types that are incomplete here,
    // and deleting them needs the full definitions.
    ~QtHost() override;

    // Stores the pointer without taking ownership, so the sink must outlive its use by the host or
    // be replaced first.
    void setEventSink(HostEvents* sink) override { m_sink = sink; }
    void loadMainWindow() override;
    void showMainWindow() override;
    int runMessageLoop() override;
    void destroyMainWindow() override;
    void endProgram(int exitCode) override;
    ScreenRect mainScreen() const override;
    int controlWidth(Control c) const override;
    int controlHeight(Control c) const override;
    void setControlWidth(Control c, int pixels) override;
    void setControlHeight(Control c, int pixels) override;
    void setControlVisible(Control c, bool visible) override;
    void setWindowTitle(const std::string& title) override;
    void setAlwaysOnTop(bool onTop) override;
    // Answers from the remembered flag, without asking the window system.
    bool alwaysOnTop() const override { return m_onTop; }
    void processPendingEvents() override;
    void wait(int milliseconds) override;
    // Needs m_clock to have been started; elapsed() has no defined result before that. It measures
    // a duration, so it can't stand in for localTime().
    std::int64_t uptimeMs() const override { return m_clock.elapsed(); }
    LocalTime localTime() const override;
    bool otherInstanceRunning(const std::string& name) override;
    void releaseInstanceGuard() override;
    bool handOverBook(const std::string& path) override;
    std::string runDirectory() const override { return m_runDirectory; }
    Canvas& canvas() override;
    // Null until setEventSink() has been given a receiver.
    HostEvents* sink() const { return m_sink; }
    TextBoxes& textBoxes() override { return m_boxes; }
    ListSurface& listSurface() override;
    void dragWindow() override;
    Point mousePosition() const override;
    void popupMenu(Point screen) override;
    void setMenuItemText(MenuItem item, const std::string& text) override;
    MessageResult messageBox(const std::string& text, int style, const std::string& title) override;
    bool inputNumber(const std::string& message, const std::string& title, const std::string& initialText,
                     int& target) override;
    std::optional<std::string> inputText(const std::string& message, const std::string& title,
                                         const std::string& initialText) override;
    std::optional<std::string> openFileDialog(const std::string& title, const std::string& initialName,
                                              const std::string& filter,
                                              const std::string& initialDirectory) override;
    UpdateServices& updateServices() override { return m_updates; }
    SyncServices& syncServices() override { return m_sync; }
    GlobalInput& globalInput() override;
    bool controlVisible(Control c) const override;
    bool mainWindowActive() const override;
    WindowEffects& windowEffects() override;
    void setClockPeriod(int milliseconds) override;
    void setWatchPeriod(int milliseconds) override;
    // Just records the choice; nothing on screen changes at this call.
    void setWindowBorder(bool border) override { m_border = border; }
    void sizeWindowInteractively() override;
    void runSettingsWindow() override;
    SettingsWindow& settingsWindow() override;
    // Dereferences without a check, so m_speech must be set before the first call; the same holds
    // for qtSpeech().
    Speech& speech() override { return *m_speech; }
    QtSpeech& qtSpeech() { return *m_speech; }

    // Ownership stays with the host. The result is null while there is no window, and a kept copy
    // dangles once the window is destroyed.
    MainWindow* mainWindow() const { return m_window.get(); }
    // Valid only while m_effects holds an object; there is no null check.
    QtWindowEffects& qtEffects() { return *m_effects; }

private:
    void endIfEnded();

    // The widget of a control, or none for the controls that only hold a size.
    QWidget* widgetOf(Control c) const;

    // Must stay declared before m_sync, whose initializer reads it; members are initialized in
    // order of declaration.
    std::string m_runDirectory;
    HostEvents* m_sink = nullptr;
    // Members are destroyed in reverse order, so anything still held by the smart pointers below
    // goes before the window does.
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<PopupMenu> m_menu;
    std::unique_ptr<QtWindowEffects> m_effects;
    SignalWatcher* m_signals = nullptr;
    std::unique_ptr<X11CloseWatcher> m_closeWatcher;
    std::unique_ptr<QtGlobalInput> m_input;
    QtTextBoxes m_boxes{LayoutThreadCount(), DefaultAdvanceCacheDirectory()};
    InstanceGuard m_guard;
    // The guard's name, for the channel of this reader or of the one running.
    std::string m_guardName;
    std::unique_ptr<ChannelServer> m_channel;
    // Both lambdas capture this, so they see the value of m_ended at the time of the call, not a
    // copy from construction. m_ended is declared further down and gets its initial value after
    // m_updates is built, so the first lambda must not run during that construction.
    QtUpdateServices m_updates{[this] { return m_ended; }, [this] { endIfEnded(); }};
    QtSyncServices m_sync{m_runDirectory};
    QElapsedTimer m_clock;
    // Controls without a widget of their own (the templates) keep their size here.
    ControlTable m_controls;
    bool m_onTop = true;
    // The clock "时钟1" (a child of the main window).
    QTimer* m_turnClock = nullptr;
    QTimer* m_watch = nullptr;
    // Sizing shows the window's outline while the border is on.
    bool m_border = false;
    // The settings window of the present (or last) run.
    std::unique_ptr<QtSettingsWindow> m_settings;
    std::unique_ptr<QtSpeech> m_speech;
    bool m_ended = false;
    bool m_looping = false;
    int m_exitCode = 0;
};

} // namespace tav
