/*
 * Plays the window system for the program under test: calls from the program are recorded or
 * change plain fields, and test-side calls such as activateMainWindow, tickClock and popupMenu's
 * prepared choice come back as events through m_sink. Events are dropped while no sink is set.
 * Answers to dialogs are prepared beforehand by the test and used up by the next dialog, so
 * nothing blocks. Time is the counter m_now, which wait() moves before it runs the pending-events
 * hook.
 */
#include "host/fake/FakeHost.h"

#include "host/text/TextOps.h"

#include <algorithm>
#include <utility>

namespace tav {

FakeHost::FakeHost(std::string runDirectory) : m_runDirectory(std::move(runDirectory)) {
    // The sink is looked up when the bar moves, not here, since setEventSink can only be called
    // after construction.
    m_list.onBarChanged([this](int position) {
        if (m_sink)
            m_sink->onListBarChanged(position);
    });
}

void FakeHost::loadMainWindow() {
    m_windowAlive = true;
    if (m_sink)
        m_sink->onMainWindowCreated();
}

void FakeHost::showMainWindow() {
    // Only the first show is recorded; the canvas call count tells a test how much was drawn
    // before the window appeared.
    if (!m_shownAt)
        m_shownAt = ShownWindow{m_controls.width(Control::MainWindow), m_controls.height(Control::MainWindow),
                                static_cast<int>(m_canvas.calls().size())};
}

void FakeHost::activateMainWindow() {
    m_active = true;
    if (m_sink)
        m_sink->onMainWindowActivated();
}

void FakeHost::deactivateMainWindow() {
    m_active = false;
    if (m_sink)
        m_sink->onMainWindowDeactivated();
}

void FakeHost::endProgram(int exitCode) {
    m_ended = true;
    m_exitCode = exitCode;
}

void FakeHost::setControlWidth(Control c, int pixels) {
    m_controls.setWidth(c, pixels);
    // The canvas keeps its own size, so it must follow the control's; the other dimension is
    // passed back unchanged.
    if (c == Control::Canvas)
        m_canvas.setSize(pixels, m_canvas.height());
}

void FakeHost::setControlHeight(Control c, int pixels) {
    m_controls.setHeight(c, pixels);
    if (c == Control::Canvas)
        m_canvas.setSize(m_canvas.width(), pixels);
}

void FakeHost::setAlwaysOnTop(bool onTop) {
    m_onTop = onTop;
    m_onTopHistory.push_back(onTop);
}

void FakeHost::processPendingEvents() {
    ++m_pendingRuns;
    if (m_onPending)
        m_onPending();
}

void FakeHost::wait(int milliseconds) {
    m_now += milliseconds;
    processPendingEvents();
}

bool FakeHost::otherInstanceRunning(const std::string& name) {
    if (m_otherInstance)
        return true;
    m_guardHeld = true;
    m_guardName = name;
    return false;
}

MessageResult FakeHost::messageBox(const std::string& text, int style, const std::string& title) {
    // Recorded before the hook runs, so the hook already finds this message in messages().
    m_messages.push_back({text, style, title, m_onTop});
    if (m_whileMessage)
        m_whileMessage();
    // Looked at after the hook, so an answer queued while the box is up still counts for this box.
    if (!m_answers.empty()) {
        MessageResult r = m_answers.front();
        m_answers.pop_front();
        return r;
    }
    // The low four bits of the style select the button set; other style bits do not affect the
    // default answer.
    return (style & 0xF) == msgbox::kYesNo ? MessageResult::Yes : MessageResult::Ok;
}

void FakeHost::popupMenu(Point screen) {
    m_menus.push_back(screen);
    // The choice is cleared before the event goes out, so a handler that opens another menu does
    // not receive the same item again.
    if (auto item = std::exchange(m_menuAnswer, std::nullopt); item && m_sink)
        m_sink->onMenuItem(*item);
}

bool FakeHost::inputNumber(const std::string& message, const std::string& title,
                           const std::string& initialText, int& target) {
    m_inputs.push_back({message, title, initialText});
    auto typed = std::exchange(m_inputAnswer, std::nullopt);
    // Cancel leaves target as the caller had it.
    if (!typed)
        return false;
    target = LeadingInt(*typed);
    return true;
}

std::optional<std::string> FakeHost::inputText(const std::string& message, const std::string& title,
                                               const std::string& initialText) {
    m_inputs.push_back({message, title, initialText});
    return std::exchange(m_inputAnswer, std::nullopt);
}

std::optional<std::string> FakeHost::openFileDialog(const std::string& title, const std::string& initialName,
                                                    const std::string& filter,
                                                    const std::string& initialDirectory) {
    m_fileDialogs.push_back({title, initialName, filter, initialDirectory});
    return std::exchange(m_fileAnswer, std::nullopt);
}

void FakeHost::tickClock() {
    if (m_clockPeriod > 0 && m_sink)
        m_sink->onClockTick();
}

void FakeHost::sizeWindowInteractively() {
    ++m_sizings;
    m_onTopWhileSizing = m_onTop;
    if (auto size = std::exchange(m_nextSize, std::nullopt)) {
        // The smallest window sizing allows.
        setControlWidth(Control::MainWindow, std::max(size->x, 100));
        setControlHeight(Control::MainWindow, std::max(size->y, 100));
    }
}

void FakeHost::runSettingsWindow() {
    m_settings.run();
}

} // namespace tav
