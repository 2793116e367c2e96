#include "host/qt/widgets/EdgeStrip.h"

#include "host/qt/common/FixedWindowSize.h"

#include <QWidget>
#include <algorithm>

namespace tav {

EdgeStrip::EdgeStrip(QWidget* window, QWidget* content) : m_window(window), m_content(content) {}

QSize EdgeStrip::fullSize() const {
    return tucked() ? m_full : m_window->size();
}

void EdgeStrip::moveTo(QPoint topLeft) {
    const QSize full = fullSize();
    // Column 0 and row 0 are the left and top edges of the virtual desktop.
    const QPoint cut(std::max(0, -topLeft.x()), std::max(0, -topLeft.y()));
    const QSize shown(full.width() - cut.x(), full.height() - cut.y());
    if (cut == QPoint() || shown.width() <= 0 || shown.height() <= 0) {
        // Whole again (or asked to go entirely off the desktop: a plain move).
        if (tucked()) {
            m_cut = QPoint();
            m_content->move(0, 0);
            SetFixedWindowGeometry(*m_window, QRect(topLeft, full));
        } else {
            m_window->move(topLeft);
        }
        return;
    }
    m_cut = cut;
    m_full = full;
    m_tuckedAt = topLeft;
    m_content->move(-cut);
    SetFixedWindowGeometry(*m_window, QRect(topLeft + cut, shown));
}

ScreenRect EdgeStrip::rect() const {
    // A window manager that put the strip elsewhere is not believed: the
    // window still counts as tucked until it is moved back.
    if (tucked())
        return {m_tuckedAt.x(), m_tuckedAt.y(), m_tuckedAt.x() + m_full.width(),
                m_tuckedAt.y() + m_full.height()};
    const QRect frame = m_window->frameGeometry();
    const QSize full = fullSize();
    return {frame.x(), frame.y(), frame.x() + full.width(), frame.y() + full.height()};
}

ScreenRect EdgeStrip::rectShownAt(const QRect& shown) const {
    return {shown.x() - m_cut.x(), shown.y() - m_cut.y(), shown.x() + shown.width(),
            shown.y() + shown.height()};
}

void EdgeStrip::untuck() {
    if (!tucked())
        return;
    const QPoint at = m_window->pos();
    m_cut = QPoint();
    m_content->move(0, 0);
    SetFixedWindowGeometry(*m_window, QRect(at, m_full));
}

} // namespace tav
