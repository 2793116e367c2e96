#pragma once

#include "host/api/HostEvents.h"
#include "host/api/SettingsWindow.h"

#include <array>
#include <functional>
#include <map>
#include <string>

namespace tav {

// The settings window for logic tests: keeps what the program sets, and lets
// the test act as the user (choose items, click boxes and the button) while
// the modal window is open. Its events go to the sink like the real one's.
class FakeSettingsWindow final : public SettingsWindow {
public:
    explicit FakeSettingsWindow(std::function<HostEvents*()> sink) : m_sink(std::move(sink)) {}

    void setAboutText(const std::string& text) override { m_about = text; }
    void setChecked(SettingsCheck box, bool ticked) override { m_checks[box] = ticked; }
    bool checked(SettingsCheck box) const override;
    void setHotkeyText(int action, const std::string& text) override;
    std::string hotkeyText(int action) const override;
    void setHotkeyNote(const std::string& text) override { m_hotkeyNote = text; }
    void setSyncFields(const SyncFields& fields) override { m_sync = fields; }
    SyncFields syncFields() const override { return m_sync; }
    void setSyncStatus(const std::string& text) override { m_syncStatus = text; }
    // What the user types into the "同步" tab, and the line it shows.
    void typeSyncFields(const SyncFields& fields) { m_sync = fields; }
    const std::string& syncStatus() const { return m_syncStatus; }
    const std::string& hotkeyNote() const { return m_hotkeyNote; }
    void setSizeIndex(int index) override { m_sizeIndex = index; }
    int selectedSize() const override {
        return m_sizeIndex >= 0 && m_sizeIndex <= 5 ? 10 + 2 * m_sizeIndex : -1;
    }
    void setFaceIndex(int index) override { m_faceIndex = index; }
    std::string selectedFace() const override;
    void setColour(Colour c) override { m_colour = c; }
    Colour colour() const override { return m_colour; }
    void setColourEnabled(bool enabled) override { m_colourEnabled = enabled; }
    bool colourEnabled() const override { return m_colourEnabled; }
    void setButtonText(const std::string& text) override { m_button = text; }
    std::string buttonText() const override { return m_button; }
    void close() override;

    // Runs the modal window: creation, then the user's actions, then (unless
    // the program closed it) the user closes it without saving.
    void run();
    // What the user does while the next window is open.
    void whileOpen(std::function<void(FakeSettingsWindow&)> user) { m_user = std::move(user); }

    // The user's actions.
    void chooseTab(int tab);
    void clickButton();
    void click(SettingsCheck box);
    void pressKey(int action, int key, int modifiers);
    void doubleClick(int action);

    bool open() const { return m_open; }
    int opened() const { return m_opened; }
    const std::string& aboutText() const { return m_about; }
    int sizeIndex() const { return m_sizeIndex; }
    int faceIndex() const { return m_faceIndex; }

private:
    HostEvents* sink() const { return m_sink(); }
    std::string m_hotkeyNote;

    std::function<HostEvents*()> m_sink;
    std::function<void(FakeSettingsWindow&)> m_user;
    std::map<SettingsCheck, bool> m_checks;
    std::array<std::string, 6> m_hotkeys{};
    std::string m_about;
    std::string m_button;
    int m_sizeIndex = -1;
    int m_faceIndex = -1;
    Colour m_colour = 0;
    bool m_colourEnabled = true;
    bool m_open = false;
    int m_opened = 0;
    SyncFields m_sync;
    std::string m_syncStatus;
};

} // namespace tav
