#pragma once

#include "host/api/WindowEffects.h"

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace tav {

// Places the main window for edge hiding. Window managers keep part of a
// window on the screen when a program moves it beyond the edge (openbox at
// least a tenth of it), so a window asked to go partly beyond the left or top
// edge of the desktop becomes the strip that would stay on the screen: the
// window takes the size and place of that strip, and its page moves inside it
// so the strip shows the page's last columns (or rows). The rectangle reported
// is the one asked for, so a tucked window's left is 2 - width as a real move
// beyond the edge would give.
class EdgeStrip {
public:
    // content is the child that fills the window (the canvas).
    EdgeStrip(QWidget* window, QWidget* content);

    void moveTo(QPoint topLeft);
    // The window's rectangle on the screen as the program placed it: while
    // tucked, where it was asked to go.
    ScreenRect rect() const;
    // The same for the window shown at this rectangle (where the X server has it).
    ScreenRect rectShownAt(const QRect& shown) const;
    // The size of the whole window, also while only a strip of it shows.
    QSize fullSize() const;
    bool tucked() const { return m_cut != QPoint(); }
    // The part of the page on the screen, in the page's coordinates (empty
    // while the window is whole).
    QRect shownOfPage() const {
        return tucked() ? QRect(m_cut, m_full - QSize(m_cut.x(), m_cut.y())) : QRect();
    }
    // Back to the whole window where its strip was, before it changes size.
    void untuck();

private:
    QWidget* m_window;
    QWidget* m_content;
    // How much of the window lies beyond the left and top edges; zero when whole.
    QPoint m_cut;
    QSize m_full;
    QPoint m_tuckedAt;
};

} // namespace tav
