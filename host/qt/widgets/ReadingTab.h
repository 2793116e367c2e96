#pragma once

#include "host/api/SettingsWindow.h"

#include <QWidget>

class QCheckBox;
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

private:
    QSpinBox* m_opacity = nullptr;
    QCheckBox* m_tinted = nullptr;
    QSpinBox* m_tint = nullptr;
    QLineEdit* m_spacing = nullptr;
    QLineEdit* m_margins = nullptr;
    QCheckBox* m_cleaning = nullptr;
    QCheckBox* m_leaveHide = nullptr;
    QSpinBox* m_idle = nullptr;
    QLabel* m_note = nullptr;
};

} // namespace tav
