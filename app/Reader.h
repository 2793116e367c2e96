/*
 * Receives the host's events and passes them to the operations that work on the shared App.
 * Start-up runs inside onMainWindowCreated, and events can arrive while it waits, so the flags
 * below decide whether an event acts now, waits or is dropped. Later starts' requests queue until
 * start-up is done; a close asked for meanwhile is remembered and carried out once the history is
 * loaded.
 */
#pragma once

#include "host/api/HostEvents.h"
#include "state/App.h"

#include <optional>
#include <string>
#include <vector>

namespace tav {

// Routes the host's events to the reader's operations.
class Reader final : public HostEvents {
public:
    // book: the book named on the command line (GBK), "" for none.
    explicit Reader(App& app, std::string book = {}) : m_app(app), m_book(std::move(book)) {}

    void onMainWindowCreated() override;
    // Also the path of the menu's quit. Calls after the first shutdown do nothing.
    void onCloseRequested() override;
    void onCanvasLeftPress(int x, int y) override;
    void onCanvasRightPress(int x, int y) override;
    void onFileDropped(const std::string& path) override;
    void onRemoteCommand(RemoteCommand command) override;
    void onBookHandedOver(const std::string& path) override;
    void onMenuItem(MenuItem item) override;
    void onReaderKey(int key, int modifiers) override;
    void onListMouseMove(int x, int y) override;
    void onListWheel(int distance) override;
    void onListObjectDoubleClick(int object) override;
    void onListObjectRightPress(int object) override;
    void onListBarChanged(int position) override;
    void onListObjectDestroyed(int object) override;
    void onHotkey(int id) override;
    void onDesktopMouse(int message, std::uint32_t mouseData) override;
    void onMainWindowActivated() override;
    void onMainWindowDeactivated() override;
    void onEdgePollTick() override;
    void onTrayEvent(int kind) override;
    void onClockTick() override;
    void onWatchTick() override;
    void onSpeechFinished() override;
    void onSettingsCreated() override;
    void onSettingsDestroyed() override;
    void onSettingsTabChanged(int tab) override;
    void onSettingsButton() override;
    // ResetDefaults is handled apart: it rewrites the settings file and closes the window.
    void onSettingsCheckBox(SettingsCheck box, bool ticked) override;
    void onHotkeyBoxKey(int action, int key, int modifiers) override;
    void onHotkeyBoxDoubleClick(int action) override;
    void onSettingsChapterChoice(int index) override;
    void onSettingsChapterRuleEdited() override;

    // False when start-up ended the program (another reader runs).
    bool running() const { return m_running; }

private:
    // What later starts handed over while start-up ran: carried out once it is done.
    struct HandedOver {
        // When set, book is ignored; without a value the request is to open book.
        std::optional<RemoteCommand> command;
        std::string book;
    };
    void handedOver(HandedOver item);
    // Does nothing once the reader has shut down or if it never ran.
    void runHandedOver(const HandedOver& item);

    // Not owned; must outlive this object.
    App& m_app;
    std::string m_book;
    // Holds at most 16 requests; further ones are dropped.
    std::vector<HandedOver> m_waiting;
    bool m_starting = false;
    bool m_closeRequested = false;
    // Stays true after a shutdown, which m_shutDown marks.
    bool m_running = false;
    // Set before RunShutdown is called, so events arriving during it already see it.
    bool m_shutDown = false;
};

} // namespace tav
