#pragma once

#include "host/api/Host.h"
#include "host/common/ControlTable.h"
#include "host/qt/wrap/LayoutThreads.h"
#include "host/qt/wrap/QtTextBoxes.h"
#include "tools/NullSurfaces.h"

#include <QElapsedTimer>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tav {

// A host without windows, for command-line tools, benchmarks and the Qt tests
// of book loading: the real wrapping boxes (QtTextBoxes), a canvas that draws
// nothing unless one is given, controls that only keep their sizes. Message
// boxes are recorded and answered OK; the open-file dialog answers what was
// queued, else it is cancelled. Needs a QGuiApplication.
class ToolHost final : public Host {
public:
    // Lays books out on layoutThreads besides the calling one, as the reader does.
    explicit ToolHost(std::string runDirectory, Canvas* canvas = nullptr,
                      int layoutThreads = LayoutThreadCount());

    void setEventSink(HostEvents* sink) override { m_sink = sink; }
    void loadMainWindow() override {}
    void showMainWindow() override {}
    int runMessageLoop() override { return 0; }
    void destroyMainWindow() override {}
    void endProgram(int) override {}
    int controlWidth(Control c) const override { return m_controls.width(c); }
    int controlHeight(Control c) const override { return m_controls.height(c); }
    void setControlWidth(Control c, int pixels) override;
    void setControlHeight(Control c, int pixels) override;
    void setControlVisible(Control c, bool visible) override { m_controls.setVisible(c, visible); }
    void setWindowTitle(const std::string& title) override { m_title = title; }
    void setAlwaysOnTop(bool onTop) override { m_onTop = onTop; }
    bool alwaysOnTop() const override { return m_onTop; }
    // Lets Qt handle what is queued (the boxes' finished layouts), then runs
    // the hook given to onPendingEvents.
    void processPendingEvents() override;
    void wait(int milliseconds) override;
    std::int64_t uptimeMs() const override { return m_clock.elapsed(); }
    LocalTime localTime() const override;
    bool otherInstanceRunning(const std::string&) override { return false; }
    void releaseInstanceGuard() override {}
    bool handOverBook(const std::string&) override { return false; }
    std::string runDirectory() const override { return m_runDirectory; }
    Canvas& canvas() override { return m_canvas ? *m_canvas : m_nullCanvas; }
    TextBoxes& textBoxes() override { return m_boxes; }
    ListSurface& listSurface() override { return m_list; }
    void dragWindow() override {}
    Point mousePosition() const override { return {}; }
    ScreenRect mainScreen() const override { return {0, 0, 1920, 1080}; }
    void popupMenu(Point) override {}
    void setMenuItemText(MenuItem, const std::string&) override {}
    MessageResult messageBox(const std::string& text, int style, const std::string& title = {}) override;
    bool inputNumber(const std::string&, const std::string&, const std::string&, int&) override {
        return false;
    }
    std::optional<std::string> inputText(const std::string&, const std::string&,
                                         const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> openFileDialog(const std::string& title, const std::string& initialName,
                                              const std::string& filter,
                                              const std::string& initialDirectory) override;
    UpdateServices& updateServices() override { return m_updates; }
    SyncServices& syncServices() override { return m_sync; }
    GlobalInput& globalInput() override { return m_input; }
    bool controlVisible(Control c) const override { return m_controls.visible(c); }
    bool mainWindowActive() const override { return false; }
    WindowEffects& windowEffects() override { return m_effects; }
    // No clock ticks, no window to size, no settings window to show.
    void setClockPeriod(int) override {}
    void setWindowBorder(bool) override {}
    void sizeWindowInteractively() override {}
    void runSettingsWindow() override {}
    SettingsWindow& settingsWindow() override { return m_settings; }

    // One recorded message box, with the on-top state as it was at the moment of the call; a later
    // setAlwaysOnTop does not alter it.
    struct Message {
        std::string text;
        int style;
        std::string title;
        bool onTopWhileShown;
    };
    const std::vector<Message>& messages() const { return m_messages; }
    // Holds one answer, not a queue: a second call before a dialog opens replaces the first.
    // Passing nullopt makes the next dialog count as cancelled.
    void answerNextFileDialog(std::optional<std::string> path) { m_fileAnswer = std::move(path); }
    int fileDialogsShown() const { return m_fileDialogs; }
    // There is one hook, and setting another replaces it; an empty function turns it off. It runs
    // at the end of each processPendingEvents, including those made by wait, so it should be
    // quick. What it captures must live as long as the host may still process events.
    void onPendingEvents(std::function<void()> hook) { m_onPending = std::move(hook); }
    const std::string& title() const { return m_title; }
    // The same boxes as textBoxes(), but as their concrete type, for callers that need more than
    // the interface offers.
    QtTextBoxes& qtBoxes() { return m_boxes; }

private:
    std::string m_runDirectory;
    Canvas* m_canvas;
    NullCanvas m_nullCanvas;
    NullListSurface m_list;
    NullUpdateServices m_updates;
    NullSyncServices m_sync;
    NullGlobalInput m_input;
    NullWindowEffects m_effects;
    NullSettingsWindow m_settings;
    QtTextBoxes m_boxes;
    QElapsedTimer m_clock;
    HostEvents* m_sink = nullptr;
    ControlTable m_controls;
    std::string m_title;
    // Starts true, so a message shown before any setAlwaysOnTop is recorded as on top.
    bool m_onTop = true;
    std::vector<Message> m_messages;
    std::optional<std::string> m_fileAnswer;
    int m_fileDialogs = 0;
    std::function<void()> m_onPending;
};

} // namespace tav
