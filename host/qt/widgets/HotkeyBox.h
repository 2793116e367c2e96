#pragma once

#include <QLineEdit>

namespace tav {

// A hotkey edit box of the settings window: read-only, it shows the binding's
// name and reports every key pressed in it (virtual-key code, modifier code;
// a modifier pressed alone counts with its own bit, Ctrl alone is 1 and 17)
// and every double click. What is typed never appears.
class HotkeyBox final : public QLineEdit {
    Q_OBJECT
public:
    explicit HotkeyBox(QWidget* parent);

signals:
    void keyCaptured(int key, int modifiers);
    void doubleClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
};

} // namespace tav
