#include "app/Reader.h"

#include "app/Lifecycle.h"
#include "bookmarks/History.h"
#include "bookmarks/ListPanel.h"
#include "reader/FindInBook.h"
#include "reader/ListActions.h"
#include "reader/Navigation.h"
#include "reader/OpenBook.h"
#include "reader/Relayout.h"
#include "state/Settings.h"
#include "window/AutoTurn.h"
#include "window/EdgeHiding.h"
#include "window/HideBySelf.h"
#include "window/Hotkeys.h"
#include "window/MouseHook.h"
#include "window/PageAdjust.h"
#include "window/ReadAloud.h"
#include "window/RemoteCommands.h"
#include "window/SeeThrough.h"
#include "window/SettingsDialog.h"
#include "window/TrayIcon.h"

namespace tav {

namespace {

constexpr std::size_t kMaxWaiting = 16;

} // namespace

void Reader::onMainWindowCreated() {
    m_starting = true;
    m_running = RunStartUp(m_app, m_book);
    m_starting = false;
    // A close asked for while start-up waited in a message box ends the program
    // once the history is loaded: shutting down before would write an empty
    // history over the user's. A second reader ends without writing anything.
    if (m_running && m_closeRequested) {
        onCloseRequested();
        return;
    }
    if (!m_running)
        return;
    // The history is loaded: from here on a close ends the program at once,
    // even while the last book is being reopened.
    ReopenLastBookAtStart(m_app);
    // A book named on the command line opens as if it had been dropped on the window.
    if (!m_book.empty() && !m_shutDown)
        onFileDropped(m_book);
    std::vector<HandedOver> waiting;
    waiting.swap(m_waiting);
    for (const HandedOver& item : waiting)
        runHandedOver(item);
}

void Reader::onCloseRequested() {
    if (m_starting) {
        m_closeRequested = true;
        // Whatever start-up waits for (the update check's answer, its offer)
        // stops waiting; no book is open yet, so nothing is lost.
        m_app.host.endProgram(0);
        return;
    }
    // A signal can arrive while the menu's quit is already shutting down.
    if (m_shutDown || !m_running)
        return;
    m_shutDown = true;
    RunShutdown(m_app);
}

void Reader::onCanvasLeftPress(int x, int y) {
    OnCanvasLeftPress(m_app, x, y);
    FollowReaderForSpeech(m_app);
}

void Reader::onCanvasRightPress(int, int) {
    OnCanvasRightPress(m_app);
}

void Reader::onFileDropped(const std::string& path) {
    OpenDroppedBook(m_app, path);
}

void Reader::onRemoteCommand(RemoteCommand command) {
    handedOver({command, {}});
    FollowReaderForSpeech(m_app);
}

void Reader::onBookHandedOver(const std::string& path) {
    handedOver({std::nullopt, path});
}

// A start while the reader is starting gets its answer at once; what it asked
// for waits for the end of start-up (a few requests at most: the rest are
// dropped, so a client in a loop cannot fill the memory).
void Reader::handedOver(HandedOver item) {
    if (!m_starting)
        runHandedOver(item);
    else if (m_waiting.size() < kMaxWaiting)
        m_waiting.push_back(std::move(item));
}

void Reader::runHandedOver(const HandedOver& item) {
    if (!m_running || m_shutDown)
        return;
    if (item.command) {
        RunRemoteCommand(m_app, *item.command);
        return;
    }
    // As if dropped on the window, which comes to the front for it.
    ShowReaderWhole(m_app);
    onFileDropped(item.book);
}

void Reader::onMenuItem(MenuItem item) {
    switch (item) {
    case MenuItem::OpenFile:
        OpenBook(m_app);
        break;
    case MenuItem::InsertBookmark:
        InsertBookmark(m_app);
        break;
    case MenuItem::HistoryList:
        ShowHistoryList(m_app);
        break;
    case MenuItem::JumpToPage:
        JumpToPage(m_app);
        break;
    case MenuItem::JumpToRatio:
        JumpToRatio(m_app);
        break;
    case MenuItem::SeeThrough:
        ToggleSeeThrough(m_app);
        break;
    case MenuItem::Quit:
        onCloseRequested();
        break;
    case MenuItem::AutoTurn:
        ToggleAutoTurn(m_app);
        break;
    case MenuItem::PageAdjust:
        AdjustPage(m_app);
        break;
    case MenuItem::Settings:
        OpenSettings(m_app);
        break;
    case MenuItem::ReadAloud:
        ToggleReadingAloud(m_app);
        break;
    case MenuItem::Find:
        AskAndSearch(m_app);
        break;
    }
    FollowReaderForSpeech(m_app);
}

void Reader::onReaderKey(int key, int modifiers) {
    if (!m_shutDown && !m_starting)
        OnReaderKey(m_app, key, modifiers);
}

void Reader::onListMouseMove(int x, int y) {
    ListPanelOf(m_app).HoverAt(m_app, x, y);
}

void Reader::onListWheel(int distance) {
    // The bar reports its change, which redraws the list.
    ListSurface& surface = m_app.host.listSurface();
    surface.setBarPosition(surface.barPosition() + (distance >= 1 ? -1 : 1));
}

void Reader::onListObjectDoubleClick(int) {
    if (m_app.state.ListShowsHistory)
        OpenHistoryEntry(m_app);
    else if (m_app.state.ListShowsSearch)
        JumpToSearchHit(m_app);
    else
        JumpToChapter(m_app);
    FollowReaderForSpeech(m_app);
}

void Reader::onListObjectRightPress(int) {
    m_app.host.setAlwaysOnTop(false);
    ListPanelOf(m_app).DeleteBookmark(m_app);
    RefreshHistory(m_app);
    m_app.host.setAlwaysOnTop(true);
}

void Reader::onListBarChanged(int) {
    ListPanelOf(m_app).OnScrollChanged(m_app);
}

void Reader::onListObjectDestroyed(int) {
    RestoreWindowHeight(m_app);
}

// Desktop input that arrives after the shutdown (the window going away
// deactivates it) must not register anything again.
void Reader::onHotkey(int id) {
    if (!m_shutDown)
        OnHotkey(m_app, id);
    FollowReaderForSpeech(m_app);
}

void Reader::onDesktopMouse(int message, std::uint32_t mouseData) {
    if (!m_shutDown)
        MouseHookProc(m_app, message, mouseData);
    FollowReaderForSpeech(m_app);
}

void Reader::onMainWindowActivated() {
    if (!m_shutDown)
        OnWindowActivated(m_app);
}

void Reader::onMainWindowDeactivated() {
    if (!m_shutDown)
        OnWindowDeactivated(m_app);
}

void Reader::onEdgePollTick() {
    EdgeHidePoll(m_app);
}

void Reader::onTrayEvent(int kind) {
    OnTrayEvent(m_app, kind);
    FollowReaderForSpeech(m_app);
}

void Reader::onClockTick() {
    AutoTurnTick(m_app);
    FollowReaderForSpeech(m_app);
}

void Reader::onWatchTick() {
    if (!m_shutDown)
        HideBySelfTick(m_app);
    FollowReaderForSpeech(m_app);
}

void Reader::onSpeechFinished() {
    if (!m_shutDown)
        OnSpeechFinished(m_app);
}

void Reader::onSettingsCreated() {
    OnSettingsCreated(m_app);
}

void Reader::onSettingsDestroyed() {
    OnSettingsDestroyed(m_app);
}

void Reader::onSettingsTabChanged(int tab) {
    OnTabChanged(m_app, tab);
}

void Reader::onSettingsButton() {
    OnSettingsButton(m_app);
}

void Reader::onSettingsCheckBox(SettingsCheck box, bool ticked) {
    // Resetting rewrites the whole settings file, which belongs to start-up;
    // the window then closes without saving anything else.
    if (box == SettingsCheck::ResetDefaults) {
        WriteDefaultSettings(m_app);
        m_app.host.settingsWindow().close();
        return;
    }
    OnSettingsCheckBox(m_app, box, ticked);
}

void Reader::onHotkeyBoxKey(int action, int key, int modifiers) {
    OnHotkeyBoxKey(m_app, action, key, modifiers);
}

void Reader::onHotkeyBoxDoubleClick(int action) {
    OnHotkeyBoxDoubleClick(m_app, action);
}

void Reader::onSettingsChapterChoice(int index) {
    OnChapterRuleChoice(m_app, index);
}

void Reader::onSettingsChapterRuleEdited() {
    OnChapterRuleEdited(m_app);
}

} // namespace tav
