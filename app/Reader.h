#pragma once

#include "host/api/HostEvents.h"
#include "state/App.h"

namespace tav {

// Routes the host's events to the reader's operations.
class Reader final : public HostEvents {
public:
    explicit Reader(App& app) : m_app(app) {}

    void onMainWindowCreated() override;
    void onCloseRequested() override;
    void onCanvasLeftPress(int x, int y) override;
    void onCanvasRightPress(int x, int y) override;
    void onFileDropped(const std::string& path) override;
    void onMenuItem(MenuItem item) override;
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
    void onSettingsCreated() override;
    void onSettingsDestroyed() override;
    void onSettingsTabChanged(int tab) override;
    void onSettingsButton() override;
    void onSettingsCheckBox(SettingsCheck box, bool ticked) override;
    void onHotkeyBoxKey(int action, int key, int modifiers) override;
    void onHotkeyBoxDoubleClick(int action) override;

    // False when start-up ended the program (another reader runs).
    bool running() const { return m_running; }

private:
    App& m_app;
    bool m_starting = false;
    bool m_closeRequested = false;
    bool m_running = false;
    bool m_shutDown = false;
};

} // namespace tav
