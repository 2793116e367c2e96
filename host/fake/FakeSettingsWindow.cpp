/*
 * Simulates one modal settings session at a time: run() resets the window, announces its creation,
 * lets the prepared user callback act, then closes. The user's actions change the stored controls
 * where the window itself would, and then tell the sink, whose handlers read or set the same
 * fields. The sink is fetched anew for each event and may be null, in which case only the stored
 * state changes.
 */
#include "host/fake/FakeSettingsWindow.h"

#include <utility>

namespace tav {

bool FakeSettingsWindow::checked(SettingsCheck box) const {
    auto it = m_checks.find(box);
    return it != m_checks.end() && it->second;
}

void FakeSettingsWindow::setHotkeyText(int action, const std::string& text) {
    if (action >= 0 && action < 6)
        m_hotkeys[static_cast<std::size_t>(action)] = text;
}

std::string FakeSettingsWindow::hotkeyText(int action) const {
    return action >= 0 && action < 6 ? m_hotkeys[static_cast<std::size_t>(action)] : std::string();
}

std::string FakeSettingsWindow::selectedFace() const {
    static const std::string faces[] = {"宋体", "Arial", "微软雅黑"};
    if (m_faceIndex >= 0 && m_faceIndex < 3)
        return faces[m_faceIndex];
    // Indexes from 3 on select from m_faceItems: 4 gives its second entry. For a smaller index the
    // subtraction wraps to a huge value, which the check for >= 3 keeps from being used.
    const auto more = static_cast<std::size_t>(m_faceIndex - 3);
    return m_faceIndex >= 3 && more < m_faceItems.size() ? m_faceItems[more] : std::string();
}

void FakeSettingsWindow::close() {
    if (!m_open)
        return;
    // Cleared before the event, so a close() from within the handler returns at once and the
    // destruction is reported once.
    m_open = false;
    if (sink())
        sink()->onSettingsDestroyed();
}

void FakeSettingsWindow::run() {
    // A fresh window: the design's first tab and caption, nothing selected.
    m_checks.clear();
    // Sync fields, face items and the chapter rule are not reset here and carry over from the
    // previous window.
    m_hotkeys = {};
    m_about.clear();
    m_sizeIndex = m_faceIndex = -1;
    m_reading = {};
    m_readingNote.clear();
    m_colour = 0;
    m_colourEnabled = true;
    ++m_opened;
    m_open = true;
    // Taken out before it runs, so it serves one window only, and a callback it sets through
    // whileOpen() is kept for the next.
    const auto user = std::exchange(m_user, nullptr);
    // Set before the creation event, so a caption chosen by the handler wins.
    m_button = "保存设置";
    if (sink())
        sink()->onSettingsCreated();
    if (user)
        user(*this);
    close();
}

void FakeSettingsWindow::chooseTab(int tab) {
    if (sink())
        sink()->onSettingsTabChanged(tab);
}

void FakeSettingsWindow::clickButton() {
    if (sink())
        sink()->onSettingsButton();
}

void FakeSettingsWindow::click(SettingsCheck box) {
    // A box that was never set counts as unticked, so its first click ticks it. The new state is
    // stored before the handler runs.
    m_checks[box] = !checked(box);
    if (sink())
        sink()->onSettingsCheckBox(box, m_checks[box]);
}

void FakeSettingsWindow::pressKey(int action, int key, int modifiers) {
    // The key press leaves the hotkey text alone; it changes only if the program calls
    // setHotkeyText.
    if (sink())
        sink()->onHotkeyBoxKey(action, key, modifiers);
}

void FakeSettingsWindow::doubleClick(int action) {
    if (sink())
        sink()->onHotkeyBoxDoubleClick(action);
}

void FakeSettingsWindow::chooseChapterRule(int index) {
    m_choice = index;
    if (sink())
        sink()->onSettingsChapterChoice(index);
}

void FakeSettingsWindow::typeChapterRule(const std::string& expression) {
    m_rule = expression;
    if (sink())
        sink()->onSettingsChapterRuleEdited();
}

} // namespace tav
