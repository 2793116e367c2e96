/*
 * Tells whether the pointer is over a window from the window's own events, a running drag and, off
 * Wayland, a query of the X server. The event filter turns enter and leave events into m_over and
 * queues the callback, while cameBack() and setDragging() change the state without one.
 * pointerOver() reads m_over only on Wayland.
 */
#include "host/qt/x11/PointerCrossings.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "host/qt/x11/X11Connection.h"
#include "host/qt/x11/X11Move.h"

namespace tav {

namespace {

// How long after coming back from the strip the window's own shape change
// may still be reported as the pointer leaving; the server answers within
// milliseconds, a loaded desktop later.
constexpr int kComeBackMs = 500;

} // namespace

PointerCrossings::PointerCrossings(QWidget* window, std::function<void()> crossed)
    : m_window(window), m_crossed(std::move(crossed)), m_wayland(RunsOnWayland()) {
    window->installEventFilter(this);
}

std::optional<bool> PointerCrossings::pointerOver() const {
    if (m_dragging)
        return true;
    // A drag outranks an open menu, and a menu outranks m_over, which gets no crossings while the
    // menu is open.
    if (QApplication::activePopupWidget())
        return std::nullopt;
    if (m_wayland)
        return m_over;
    const QWindow* handle = m_window->windowHandle();
    const std::optional<X11Pointer> pointer = handle ? QueryX11Pointer(*handle) : std::nullopt;
    if (pointer && !pointer->sameScreen)
        return false;
    return std::nullopt;
}

void PointerCrossings::cameBack() {
    m_over = true;
    m_deafToLeaves.setRemainingTime(kComeBackMs);
}

void PointerCrossings::setDragging(bool dragging) {
    m_dragging = dragging;
    if (!dragging)
        m_over = true;
}

void PointerCrossings::set(std::optional<bool> over) {
    m_over = over;
    // The timer is bound to this object, so a call still queued when it is destroyed is dropped.
    QTimer::singleShot(0, this, [this] { m_crossed(); });
}

bool PointerCrossings::eventFilter(QObject* watched, QEvent* event) {
    const bool menuOpen = QApplication::activePopupWidget() != nullptr;
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::DragEnter:
    case QEvent::Drop:
        if (!menuOpen)
            set(true);
        break;
    case QEvent::Leave:
    case QEvent::DragLeave:
        // A QDeadlineTimer starts out expired, so leaves count until cameBack() first sets it.
        if (!menuOpen && !m_dragging && m_deafToLeaves.hasExpired())
            set(false);
        break;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        // Cleared directly and not through set(), so no crossing is reported.
        m_over.reset();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tav
