#pragma once

#include "host/api/HostEvents.h"
#include "host/api/SettingsWindow.h"

#include <QDialog>
#include <array>
#include <functional>
#include <map>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

class QLineEdit;
class QLabel;

namespace tav {

class HotkeyBox;
class ReadingTab;

// The settings window "通用设置": a modal dialog whose controls sit where the
// window's design puts them (object names are the design's control names).
// The tab control "选择夹1" is a frame holding a tab bar and three pages that
// each cover the frame, so the group boxes are placed relative to the tab
// control; the tab "阅读" comes after the design's three. Events go to the reader as they happen; a close by
// the window manager or Escape closes without saving.
class QtSettingsWindow final : public QDialog, public SettingsWindow {
    Q_OBJECT
public:
    QtSettingsWindow(QWidget* parent, std::function<HostEvents*()> sink);

    // Runs the window modally; the creation event runs before it shows.
    void runModal();

    void setAboutText(const std::string& text) override;
    void setChecked(SettingsCheck box, bool ticked) override;
    bool checked(SettingsCheck box) const override;
    void setHotkeyText(int action, const std::string& text) override;
    std::string hotkeyText(int action) const override;
    void setHotkeyNote(const std::string& text) override;
    void setSizeIndex(int index) override;
    int selectedSize() const override;
    void setFaceIndex(int index) override;
    std::string selectedFace() const override;
    void setFaceItems(const std::vector<std::string>& faces) override;
    std::vector<std::string> installedChineseFaces() const override;
    void setReading(const ReadingControls& controls) override;
    ReadingControls reading() const override;
    void setReadingNote(const std::string& text) override;
    void setVoiceItems(const std::vector<std::string>& voices) override;
    void setColour(Colour c) override;
    Colour colour() const override { return m_colour; }
    void setColourEnabled(bool enabled) override;
    bool colourEnabled() const override;
    void setButtonText(const std::string& text) override;
    std::string buttonText() const override;
    void setChapterChoices(const std::vector<std::string>& names) override;
    void setChapterChoice(int index) override;
    void setChapterRule(const std::string& expression) override;
    std::string chapterRule() const override;
    void setChapterRuleNote(const std::string& text) override;
    void setSyncFields(const SyncFields& fields) override;
    SyncFields syncFields() const override;
    void setSyncStatus(const std::string& text) override;
    void close() override;

    bool isOpen() const { return m_open; }

protected:
    void done(int result) override;

private:
    HostEvents* sink() const { return m_sink(); }
    void buildGeneralTab(QWidget* page);
    void buildHotkeyTab(QWidget* page);
    void buildOtherTab(QWidget* page);
    void buildSyncTab(QWidget* page);
    void showTab(int index);
    void chooseColour();

    std::function<HostEvents*()> m_sink;
    QFrame* m_tabControl = nullptr;
    QTabBar* m_tabs = nullptr;
    std::array<QWidget*, 6> m_pages{};
    ReadingTab* m_reading = nullptr;
    QComboBox* m_ruleChoices = nullptr;
    QLineEdit* m_rule = nullptr;
    QLabel* m_ruleNote = nullptr;
    // The "同步" tab's boxes.
    QLineEdit* m_syncFolder = nullptr;
    QLineEdit* m_syncAddress = nullptr;
    QLineEdit* m_syncUser = nullptr;
    QLineEdit* m_syncPassword = nullptr;
    QLabel* m_syncStatus = nullptr;
    QPushButton* m_button = nullptr;
    QPushButton* m_colourButton = nullptr;
    QComboBox* m_sizes = nullptr;
    QComboBox* m_faces = nullptr;
    QLabel* m_about = nullptr;
    QLabel* m_note = nullptr; // the hotkey tab's note, made when first set
    std::map<SettingsCheck, QCheckBox*> m_checks;
    std::array<HotkeyBox*, 6> m_hotkeys{};
    Colour m_colour = 0;
    bool m_open = false;
};

} // namespace tav
