#include "host/qt/QtWindowEffects.h"

#include "host/qt/MainWindow.h"
#include "host/qt/ProgramIcon.h"
#include "host/qt/QtCanvas.h"
#include "host/qt/QtText.h"
#include "host/qt/X11Connection.h"

#include <QSystemTrayIcon>
#include <algorithm>

namespace tav {

QtWindowEffects::QtWindowEffects(MainWindow* window, std::function<void()> onPollTick,
                                 std::function<void(int)> onTray)
    : m_window(window), m_shape(window), m_strip(window, window->canvas()), m_onTray(std::move(onTray)) {
    QObject::connect(&m_poll, &QTimer::timeout, window, std::move(onPollTick));
}

QtWindowEffects::~QtWindowEffects() = default;

void QtWindowEffects::applyColourKey(Colour key, int alpha) {
    m_key = key;
    m_alpha = std::clamp(alpha, 0, 255);
    m_shape.setKey(key);
    // _NET_WM_WINDOW_OPACITY: shown by a compositing manager, ignored without one.
    if (LiveX11Connection())
        m_window->setWindowOpacity(m_alpha / 255.0);
}

ScreenRect QtWindowEffects::windowRect(Control window) const {
    return window == Control::MainWindow ? m_strip.rect() : ScreenRect{};
}

void QtWindowEffects::moveWindow(Control window, int left, int top) {
    if (window == Control::MainWindow)
        m_strip.moveTo(QPoint(left, top));
}

void QtWindowEffects::startEdgePoll(int periodMs) {
    m_poll.start(periodMs);
}

void QtWindowEffects::stopEdgePoll() {
    m_poll.stop();
}

void QtWindowEffects::showTrayIcon(const std::string& tip) {
    if (!m_tray) {
        m_tray = std::make_unique<QSystemTrayIcon>(ProgramIcon());
        QObject::connect(m_tray.get(), &QSystemTrayIcon::activated, m_window,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             const int kind = reason == QSystemTrayIcon::Trigger       ? 1
                                              : reason == QSystemTrayIcon::DoubleClick ? 2
                                              : reason == QSystemTrayIcon::Context     ? 3
                                                                                       : 0;
                             // Delivered once the icon has handled its click, so a
                             // menu opened for it is not inside the icon's press.
                             if (kind)
                                 QTimer::singleShot(0, m_window, [this, kind] { m_onTray(kind); });
                         });
    }
    m_tray->setToolTip(FromUtf8(tip));
    m_tray->show();
}

void QtWindowEffects::removeTrayIcon() {
    if (m_tray)
        m_tray->hide();
}

void QtWindowEffects::shutDown() {
    m_poll.stop();
    m_tray.reset();
}

} // namespace tav
