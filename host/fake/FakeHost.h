#pragma once

#include "host/api/Host.h"
#include "host/common/ControlTable.h"
#include "host/fake/FakeCanvas.h"
#include "host/fake/FakeGlobalInput.h"
#include "host/fake/FakeListSurface.h"
#include "host/fake/FakeSettingsWindow.h"
#include "host/fake/FakeSpeech.h"
#include "host/fake/FakeSyncServices.h"
#include "host/fake/FakeTextBoxes.h"
#include "host/fake/FakeUpdateServices.h"
#include "host/fake/FakeWindowEffects.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tav {

// A host for logic tests: deterministic, recording, driven by the test. The
// clock moves only through wait() or advance(); message boxes answer from a
// queue (OK or Yes when it is empty); files are real, under the run directory
// the test gives.
class FakeHost final : public Host {
public:
    explicit FakeHost(std::string runDirectory);

    // Host
    void setEventSink(HostEvents* sink) override { m_sink = sink; }
    void loadMainWindow() override;
    void showMainWindow() override;
    int runMessageLoop() override { return m_exitCode; }
    void destroyMainWindow() override {
        m_windowAlive = false;
        ++m_destroys;
    }
    void endProgram(int exitCode) override;
    ScreenRect mainScreen() const override { return m_screen; }
    int controlWidth(Control c) const override { return m_controls.width(c); }
    int controlHeight(Control c) const override { return m_controls.height(c); }
    void setControlWidth(Control c, int pixels) override;
    void setControlHeight(Control c, int pixels) override;
    void setControlVisible(Control c, bool visible) override { m_controls.setVisible(c, visible); }
    void setWindowTitle(const std::string& title) override { m_title = title; }
    void setAlwaysOnTop(bool onTop) override;
    bool alwaysOnTop() const override { return m_onTop; }
    void processPendingEvents() override;
    void wait(int milliseconds) override;
    std::int64_t uptimeMs() const override { return m_now; }
    LocalTime localTime() const override { return m_localTime; }
    bool otherInstanceRunning(const std::string& name) override;
    void releaseInstanceGuard() override { m_guardHeld = false; }
    bool handOverBook(const std::string& path) override {
        m_handedOver.push_back(path);
        return m_handOverTaken;
    }
    std::string runDirectory() const override { return m_runDirectory; }
    Canvas& canvas() override { return m_canvas; }
    TextBoxes& textBoxes() override { return m_boxes; }
    ListSurface& listSurface() override { return m_list; }
    void dragWindow() override { ++m_drags; }
    Point mousePosition() const override { return m_mouse; }
    void popupMenu(Point screen) override;
    void setMenuItemText(MenuItem item, const std::string& text) override { m_menuTexts[item] = text; }
    bool inputNumber(const std::string& message, const std::string& title, const std::string& initialText,
                     int& target) override;
    // Answers from the same queue as inputNumber (answerNextInput).
    std::optional<std::string> inputText(const std::string& message, const std::string& title,
                                         const std::string& initialText) override;
    MessageResult messageBox(const std::string& text, int style, const std::string& title) override;
    std::optional<std::string> openFileDialog(const std::string& title, const std::string& initialName,
                                              const std::string& filter,
                                              const std::string& initialDirectory) override;
    UpdateServices& updateServices() override { return m_updates; }
    SyncServices& syncServices() override { return m_sync; }
    GlobalInput& globalInput() override { return m_input; }
    bool controlVisible(Control c) const override { return m_controls.visible(c); }
    bool mainWindowActive() const override { return m_active; }
    WindowEffects& windowEffects() override { return m_effects; }
    void setClockPeriod(int milliseconds) override { m_clockPeriod = milliseconds > 0 ? milliseconds : 0; }
    void setWatchPeriod(int milliseconds) override { m_watchPeriod = milliseconds > 0 ? milliseconds : 0; }
    void setWindowBorder(bool border) override { m_borders.push_back(border); }
    void sizeWindowInteractively() override;
    void runSettingsWindow() override;
    SettingsWindow& settingsWindow() override { return m_settings; }
    Speech& speech() override { return m_speech; }

    // Control surface for tests.
    // The program directory is the run directory unless a test says otherwise.
    FakeUpdateServices& fakeUpdates() { return m_updates; }
    FakeSyncServices& fakeSync() { return m_sync; }
    struct Message {
        std::string text;
        int style;
        std::string title;
        bool onTopWhileShown;
    };
    HostEvents* sink() const { return m_sink; }
    FakeCanvas& fakeCanvas() { return m_canvas; }
    FakeTextBoxes& fakeBoxes() { return m_boxes; }
    FakeListSurface& fakeList() { return m_list; }
    FakeWindowEffects& fakeEffects() { return m_effects; }
    int drags() const { return m_drags; }
    void setMousePosition(Point p) { m_mouse = p; }
    // The screen the main window opens on (1280 x 800 unless a test says otherwise).
    void setMainScreen(ScreenRect screen) { m_screen = screen; }
    // The popup menu's answer: the item chosen (delivered as the real menu does,
    // after it closed), or nothing for a menu closed without a choice.
    void chooseNextMenuItem(std::optional<MenuItem> item) { m_menuAnswer = item; }
    const std::vector<Point>& menusShown() const { return m_menus; }
    std::string menuItemText(MenuItem item) const {
        auto it = m_menuTexts.find(item);
        return it == m_menuTexts.end() ? std::string() : it->second;
    }
    struct InputBox {
        std::string message, title, initialText;
    };
    // What the next input box answers: the typed text, or nothing for Cancel.
    void answerNextInput(std::optional<std::string> typed) { m_inputAnswer = std::move(typed); }
    const std::vector<InputBox>& inputBoxes() const { return m_inputs; }
    const std::vector<Message>& messages() const { return m_messages; }
    void answerNextMessage(MessageResult r) { m_answers.push_back(r); }
    struct FileDialog {
        std::string title, initialName, filter, initialDirectory;
    };
    // What the next open-file dialog returns (nothing = cancelled) and what it was shown with.
    void answerNextFileDialog(std::optional<std::string> path) { m_fileAnswer = std::move(path); }
    const std::vector<FileDialog>& fileDialogs() const { return m_fileDialogs; }
    void advance(std::int64_t ms) { m_now += ms; }
    void setLocalTime(LocalTime t) { m_localTime = t; }
    void setOtherInstanceRunning(bool running) { m_otherInstance = running; }
    // Whether the other reader takes a book handed to it, and the books handed.
    void setHandOverTaken(bool taken) { m_handOverTaken = taken; }
    const std::vector<std::string>& handedOver() const { return m_handedOver; }
    bool guardHeld() const { return m_guardHeld; }
    const std::string& guardName() const { return m_guardName; }
    bool windowAlive() const { return m_windowAlive; }
    // The window's size and how many canvas calls had been drawn when it was
    // first shown; empty while it has never been shown.
    struct ShownWindow {
        int width = 0;
        int height = 0;
        int canvasCalls = 0;
    };
    const std::optional<ShownWindow>& shownAt() const { return m_shownAt; }
    int destroys() const { return m_destroys; }
    // Runs while a message box is up, as events reach handlers in its own loop.
    void whileMessageShows(std::function<void()> f) { m_whileMessage = std::move(f); }
    bool programEnded() const { return m_ended; }
    int exitCode() const { return m_exitCode; }
    const std::string& title() const { return m_title; }
    int pendingEventRuns() const { return m_pendingRuns; }
    // Called inside every processPendingEvents(), as a user's click would arrive.
    void onPendingEvents(std::function<void()> f) { m_onPending = std::move(f); }
    FakeGlobalInput& fakeInput() { return m_input; }
    // The window manager activates the main window, or another window.
    void activateMainWindow();
    void deactivateMainWindow();
    // The clock "时钟1": its period, 0 while stopped; tick() delivers one tick.
    int clockPeriod() const { return m_clockPeriod; }
    void tickClock();
    // The pointer watch: its period, 0 while stopped; tickWatch() delivers one tick.
    int watchPeriod() const { return m_watchPeriod; }
    void tickWatch() {
        if (m_watchPeriod > 0 && m_sink)
            m_sink->onWatchTick();
    }
    // Border changes, in order; the size the user drags the window to next (the
    // sizing keeps the size when none is given).
    const std::vector<bool>& borders() const { return m_borders; }
    void sizeNextTo(int width, int height) { m_nextSize = Point{width, height}; }
    int sizings() const { return m_sizings; }
    bool onTopWhileSizing() const { return m_onTopWhileSizing; }
    FakeSettingsWindow& fakeSettings() { return m_settings; }
    FakeSpeech& fakeSpeech() { return m_speech; }
    // Always-on-top changes, in order.
    const std::vector<bool>& onTopHistory() const { return m_onTopHistory; }

private:
    std::string m_runDirectory;
    HostEvents* m_sink = nullptr;
    FakeCanvas m_canvas;
    FakeTextBoxes m_boxes;
    FakeListSurface m_list;
    FakeWindowEffects m_effects;
    FakeUpdateServices m_updates{m_runDirectory};
    FakeSyncServices m_sync;
    int m_drags = 0;
    Point m_mouse{100, 100};
    ScreenRect m_screen{0, 0, 1280, 800};
    std::optional<MenuItem> m_menuAnswer;
    std::vector<Point> m_menus;
    std::map<MenuItem, std::string> m_menuTexts;
    std::optional<std::string> m_inputAnswer;
    std::vector<InputBox> m_inputs;
    ControlTable m_controls;
    std::string m_title = "Tavrelo";
    bool m_onTop = true;
    std::vector<bool> m_onTopHistory;
    bool m_windowAlive = false;
    std::optional<ShownWindow> m_shownAt;
    int m_destroys = 0;
    std::function<void()> m_whileMessage;
    bool m_ended = false;
    int m_exitCode = 0;
    std::int64_t m_now = 1000;
    LocalTime m_localTime{12, 15, 8, 30, 0};
    bool m_otherInstance = false;
    bool m_guardHeld = false;
    bool m_handOverTaken = true;
    std::vector<std::string> m_handedOver;
    std::string m_guardName;
    std::vector<Message> m_messages;
    std::deque<MessageResult> m_answers;
    std::optional<std::string> m_fileAnswer;
    std::vector<FileDialog> m_fileDialogs;
    std::function<void()> m_onPending;
    int m_pendingRuns = 0;
    FakeGlobalInput m_input{[this] { return m_sink; }};
    bool m_active = false;
    int m_clockPeriod = 0;
    int m_watchPeriod = 0;
    std::vector<bool> m_borders;
    std::optional<Point> m_nextSize;
    int m_sizings = 0;
    bool m_onTopWhileSizing = false;
    FakeSettingsWindow m_settings{[this] { return m_sink; }};
    FakeSpeech m_speech{[this] { return m_sink; }};
};

} // namespace tav
