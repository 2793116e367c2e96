/*
 * Filters key events for the whole application and swallows those in one window that come from
 * keys already down at the start. A bit set of key codes holds those keys; a real release or the
 * timer's recheck clears them, and no bit is ever added later.
 */
#include "host/qt/widgets/HeldKeyGuard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <utility>

namespace tav {

// m_held is filled by calling m_keysDown, so m_keysDown must stay declared before it.
HeldKeyGuard::HeldKeyGuard(QWidget* window, KeysDown keysDown)
    : m_window(window), m_keysDown(std::move(keysDown)), m_held(m_keysDown()) {
    // The focused button hears the key first: the whole application is watched.
    QCoreApplication::instance()->installEventFilter(this);
    m_recheck.setInterval(kRecheckMs);
    QObject::connect(&m_recheck, &QTimer::timeout, this, [this] { recheck(); });
    if (m_held.any())
        m_recheck.start();
}

void HeldKeyGuard::recheck() {
    // The intersection only removes keys: one pressed since the start is not taken for held.
    m_held &= m_keysDown();
    if (m_held.none())
        m_recheck.stop();
}

HeldKeyGuard::~HeldKeyGuard() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool HeldKeyGuard::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (!widget || (widget != m_window && !m_window->isAncestorOf(widget)))
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<const QKeyEvent*>(event);
    const quint32 code = key->nativeScanCode();
    const bool wasHeld = code < m_held.size() && m_held.test(code);
    if (type == QEvent::KeyRelease) {
        // A repeat's release leaves the key down; only a real one frees it.
        if (wasHeld && !m_keysDown().test(code))
            m_held.reset(code);
        // The release of a held key is swallowed as well, so no control sees a release without its
        // press.
        return wasHeld;
    }
    return wasHeld || key->isAutoRepeat();
}

} // namespace tav
