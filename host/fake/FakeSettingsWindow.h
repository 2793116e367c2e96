#pragma once

#include "host/api/HostEvents.h"
#include "host/api/SettingsWindow.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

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
    int selectedSize() const override { return m_sizeIndex >= 0 && m_sizeIndex <= 40 ? 8 + m_sizeIndex : -1; }
    void setFaceIndex(int index) override { m_faceIndex = index; }
    std::string selectedFace() const override;
    void setFaceItems(const std::vector<std::string>& faces) override { m_faceItems = faces; }
    std::vector<std::string> installedChineseFaces() const override { return m_installed; }
    void setReading(const ReadingControls& controls) override { m_reading = controls; }
    ReadingControls reading() const override { return m_reading; }
    void setReadingNote(const std::string& text) override { m_readingNote = text; }
    void setVoiceItems(const std::vector<std::string>& voices) override { m_voiceItems = voices; }
    const std::vector<std::string>& voiceItems() const { return m_voiceItems; }
    void setColour(Colour c) override { m_colour = c; }
    Colour colour() const override { return m_colour; }
    void setColourEnabled(bool enabled) override { m_colourEnabled = enabled; }
    bool colourEnabled() const override { return m_colourEnabled; }
    void setButtonText(const std::string& text) override { m_button = text; }
    std::string buttonText() const override { return m_button; }
    void setChapterChoices(const std::vector<std::string>& names) override { m_choices = names; }
    void setChapterChoice(int index) override { m_choice = index; }
    void setChapterRule(const std::string& expression) override { m_rule = expression; }
    std::string chapterRule() const override { return m_rule; }
    void setChapterRuleNote(const std::string& text) override { m_ruleNote = text; }
    void close() override;

    // Runs the modal window: creation, then the user's actions, then (unless
    // the program closed it) the user closes it without saving.
    void run();
    // What the user does while the next window is open.
    void whileOpen(std::function<void(FakeSettingsWindow&)> user) { m_user = std::move(user); }

    // The fonts the desktop has; the tab "阅读" as the user edits it.
    void installFaces(std::vector<std::string> faces) { m_installed = std::move(faces); }
    ReadingControls& readingControls() { return m_reading; }
    const std::string& readingNote() const { return m_readingNote; }
    const std::vector<std::string>& faceItems() const { return m_faceItems; }

    // The user's actions.
    void chooseTab(int tab);
    void clickButton();
    void click(SettingsCheck box);
    void pressKey(int action, int key, int modifiers);
    void doubleClick(int action);
    // Picks a named chapter rule; types an expression into the rule's box.
    void chooseChapterRule(int index);
    void typeChapterRule(const std::string& expression);
    const std::vector<std::string>& chapterChoices() const { return m_choices; }
    int chapterChoice() const { return m_choice; }
    const std::string& chapterRuleNote() const { return m_ruleNote; }

    bool open() const { return m_open; }
    int opened() const { return m_opened; }
    const std::string& aboutText() const { return m_about; }
    int sizeIndex() const { return m_sizeIndex; }
    int faceIndex() const { return m_faceIndex; }

private:
    HostEvents* sink() const { return m_sink(); }
    std::string m_hotkeyNote;
    std::vector<std::string> m_faceItems;
    std::vector<std::string> m_installed;
    ReadingControls m_reading;
    std::string m_readingNote;
    std::vector<std::string> m_voiceItems;
    std::vector<std::string> m_choices;
    int m_choice = -1;
    std::string m_rule;
    std::string m_ruleNote;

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
