#include "host/qt/widgets/HotkeyBox.h"

#include "host/qt/widgets/QtVirtualKeys.h"

#include <QKeyEvent>

namespace tav {

HotkeyBox::HotkeyBox(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
}

bool HotkeyBox::event(QEvent* e) {
    // Tab and Backtab are keys to bind too, not a move to the next control.
    if (e->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(e));
        return true;
    }
    return QLineEdit::event(e);
}

void HotkeyBox::keyPressEvent(QKeyEvent* e) {
    int modifiers = ModifierCodeOf(e->modifiers());
    // The modifier being pressed is held from this moment on.
    switch (e->key()) {
    case Qt::Key_Control:
        modifiers |= 1;
        break;
    case Qt::Key_Shift:
        modifiers |= 2;
        break;
    case Qt::Key_Alt:
        modifiers |= 4;
        break;
    default:
        break;
    }
    emit keyCaptured(VirtualKeyOfQtKey(e->key(), e->modifiers()), modifiers);
    e->accept();
}

void HotkeyBox::mouseDoubleClickEvent(QMouseEvent* e) {
    emit doubleClicked();
    e->accept();
}

} // namespace tav
