#pragma once

#include "host/api/SettingsWindow.h"

#include <QWidget>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace tav {

// The settings window's tab "阅读": half transparency's level, the tinted
// page and its alpha, line spacing, margins, cleaning and hiding by itself,
// with a note under
// them on what this desktop shows.
class ReadingTab final : public QWidget {
    Q_OBJECT
public:
    explicit ReadingTab(QWidget* page);

    void set(const ReadingControls& controls);
    ReadingControls get() const;
    void setNote(const std::string& text);
    // The voices after the engine's own ("默认声音").
    void setVoices(const std::vector<std::string>& voices);

private:
    QSpinBox* m_opacity = nullptr;
    QCheckBox* m_tinted = nullptr;
    QSpinBox* m_tint = nullptr;
    QLineEdit* m_spacing = nullptr;
    QLineEdit* m_margins = nullptr;
    QCheckBox* m_cleaning = nullptr;
    QCheckBox* m_leaveHide = nullptr;
    QSpinBox* m_idle = nullptr;
    QSpinBox* m_rate = nullptr;
    QComboBox* m_voice = nullptr;
    QLabel* m_note = nullptr;
};

} // namespace tav
