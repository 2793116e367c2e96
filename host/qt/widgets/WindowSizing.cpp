/*
 * Lets the user pick a new size for a window by moving the pointer, while a nested event loop
 * keeps the caller waiting. SizeInteractively installs a filter on the window and grabs mouse and
 * keyboard, so the input arrives at that filter first. Each move updates the size and the outline;
 * a click, a key or the window's hiding stores the result and quits the loop. Then the grabs, the
 * filter and the mouse tracking are undone in turn. The window must outlive the call, since filter
 * and cleanup both use it by reference.
 */
#include "host/qt/widgets/WindowSizing.h"

#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <QWidget>

#include <algorithm>

namespace tav {
namespace {

// Watches the grabbing window's input while the loop runs.
class SizingFilter final : public QObject {
public:
    SizingFilter(QWidget& window, QEventLoop& loop) : m_window(window), m_loop(loop), m_size(window.size()) {
        m_outline.setGeometry(QRect(window.pos(), m_size));
        m_outline.show();
    }

    std::optional<QSize> result() const { return m_result; }

protected:
    // Returning true keeps the event from the window, so keys without a meaning here are swallowed
    // too.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseMove:
            follow(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        case QEvent::MouseButtonPress:
        // The second press of a quick pair arrives as a double click instead of a press, and has
        // to end the sizing as well.
        case QEvent::MouseButtonDblClick:
            follow(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            finish(m_size);
            return true;
        case QEvent::MouseButtonRelease:
            return true;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape)
                finish(std::nullopt);
            else if (key == Qt::Key_Return || key == Qt::Key_Enter)
                finish(m_size);
            return true;
        }
        case QEvent::KeyRelease:
            return true;
        case QEvent::Hide:
            // The window went away (the boss key): nothing to size any more.
            finish(std::nullopt);
            // Passed on, so the window still handles its own hiding.
            return false;
        default:
            return false;
        }
    }

private:
    void follow(QPoint pointer) {
        const QPoint topLeft = m_window.pos();
        // The pointer's pixel belongs to the window, hence the + 1: with the left edge at 200 and
        // the pointer at 839 the width is 640. A pointer left of or above the minimum still gives
        // 100.
        m_size = QSize(std::max(kMinSizingWidth, pointer.x() - topLeft.x() + 1),
                       std::max(kMinSizingHeight, pointer.y() - topLeft.y() + 1));
        m_outline.setGeometry(QRect(topLeft, m_size));
    }

    void finish(std::optional<QSize> size) {
        m_result = size;
        m_outline.hide();
        m_loop.quit();
    }

    QWidget& m_window;
    QEventLoop& m_loop;
    QSize m_size;
    QRubberBand m_outline{QRubberBand::Rectangle};
    std::optional<QSize> m_result;
};

} // namespace

std::optional<QSize> SizeInteractively(QWidget& window) {
    // A hidden window would send no Hide event to end the loop.
    if (!window.isVisible())
        return std::nullopt;
    QEventLoop loop;
    SizingFilter filter(window, loop);
    window.installEventFilter(&filter);
    // Moves without a button held reach only a window that tracks the mouse.
    const bool tracking = window.hasMouseTracking();
    window.setMouseTracking(true);
    // Starting on the last pixel of the corner makes the first move continue from the present size
    // instead of jumping.
    QCursor::setPos(window.mapToGlobal(QPoint(window.width() - 1, window.height() - 1)));
    window.grabMouse(Qt::SizeFDiagCursor);
    window.grabKeyboard();
    loop.exec();
    window.releaseKeyboard();
    window.releaseMouse();
    window.removeEventFilter(&filter);
    window.setMouseTracking(tracking);
    return filter.result();
}

} // namespace tav
