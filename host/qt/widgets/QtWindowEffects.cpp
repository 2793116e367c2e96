#include "host/qt/widgets/QtWindowEffects.h"

#include "host/qt/common/DevicePixels.h"
#include "host/qt/common/QtText.h"
#include "host/qt/widgets/MainWindow.h"
#include "host/qt/widgets/ProgramIcon.h"
#include "host/qt/widgets/QtCanvas.h"
#include "host/qt/widgets/StripBar.h"
#include "host/qt/x11/X11Connection.h"
#include "host/qt/x11/X11Move.h"

#include <QSystemTrayIcon>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <utility>

namespace tav {
namespace {

// How long a window manager may take to place the window after a move.
constexpr int kSettleMs = 500;
// How long a loaded desktop's window manager may leave a move unanswered (the
// whole window still where it was) before that counts as keeping it there.
constexpr int kAnswerMs = 3000;

} // namespace

QtWindowEffects::QtWindowEffects(MainWindow* window, std::function<void()> onPollTick,
                                 std::function<void(int)> onTray)
    : m_window(window), m_shape(window), m_strip(window, window->canvas()),
      m_bar(new StripBar(window->canvas())), m_compositor([this](bool running) {
          m_shape.setCompositing(running);
          showTint();
          coverStrip();
      }),
      m_onPollTick(std::move(onPollTick)), m_crossings(window,
                                                       [this] {
                                                           if (m_edgeHiding)
                                                               m_onPollTick();
                                                       }),
      m_onTray(std::move(onTray)) {
    m_shape.setCompositing(m_compositor.compositorRunning());
    QObject::connect(&m_poll, &QTimer::timeout, window, [this] { m_onPollTick(); });
    // A window manager answers a move within milliseconds; one that has not
    // put the window where it was asked by then has put it elsewhere.
    m_settling.setSingleShot(true);
    m_settling.setInterval(kSettleMs);
    QObject::connect(&m_settling, &QTimer::timeout, window, [this] {
        if (moveUnanswered()) {
            m_settling.start();
            return;
        }
        if (m_edgeHiding)
            m_onPollTick();
    });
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

void QtWindowEffects::setBackgroundAlpha(Colour back, int alpha) {
    m_tintBack = back;
    m_tintAlpha = alpha <= 0 ? 255 : std::min(alpha, 255);
    showTint();
}

// Without a compositing manager an alpha channel is not blended: the page
// would show its background darkened instead of see-through. The dark page
// shows solid then, as it always has.
void QtWindowEffects::showTint() {
    if (!m_window->testAttribute(Qt::WA_TranslucentBackground))
        return;
    m_window->canvas()->setTint(m_tintBack, m_compositor.compositorRunning() ? m_tintAlpha : 255);
}

ScreenRect QtWindowEffects::windowRect(Control window) const {
    return window == Control::MainWindow ? m_strip.rect() : ScreenRect{};
}

void QtWindowEffects::moveWindow(Control window, int left, int top) {
    if (window != Control::MainWindow)
        return;
    const bool wasTucked = m_strip.tucked();
    m_strip.moveTo(QPoint(left, top));
    m_movedAt.start();
    m_settling.start();
    if (wasTucked && !m_strip.tucked())
        m_crossings.cameBack();
    // A tucked strip takes the pointer over its whole area, also where its
    // pixels are the key colour: the pointer touching it must reach it.
    m_shape.setWholeInput(m_strip.tucked());
    coverStrip();
}

void QtWindowEffects::coverStrip() {
    if (!m_strip.tucked()) {
        m_bar->uncover();
        return;
    }
    const bool translucent = m_shape.compositing() && m_window->testAttribute(Qt::WA_TranslucentBackground);
    m_bar->cover(m_strip.shownOfPage(), m_window->canvas()->textColour(), translucent);
}

std::optional<WindowPlace> QtWindowEffects::windowPlace(Control window) const {
    const QWindow* handle = window == Control::MainWindow ? m_window->windowHandle() : nullptr;
    const std::optional<QRect> shown = handle ? X11WindowGeometry(*handle) : std::nullopt;
    if (!shown)
        return std::nullopt;
    // The X server counts device pixels, the window's rectangle logical ones.
    return WindowPlace{m_strip.rectShownAt(LogicalFromDevice(*shown, handle)), m_settling.isActive()};
}

bool QtWindowEffects::moveUnanswered() const {
    if (!m_strip.tucked() || !m_movedAt.isValid() || m_movedAt.hasExpired(kAnswerMs))
        return false;
    const QWindow* handle = m_window->windowHandle();
    const std::optional<QRect> shown = handle ? X11WindowGeometry(*handle) : std::nullopt;
    return shown && LogicalFromDevice(*shown, handle).size() == m_strip.fullSize();
}

void QtWindowEffects::sayKeptFromEdge() {
    if (std::exchange(m_keptSaid, true))
        return;
    std::fprintf(stderr, "Tavrelo: the window manager keeps the window away from the screen edge, so it "
                         "does not hide there\n");
}

void QtWindowEffects::untuck() {
    m_strip.untuck();
    m_shape.setWholeInput(false);
    coverStrip();
}

void QtWindowEffects::startEdgePoll(int periodMs) {
    m_edgeHiding = true;
    // The X server of a Wayland desktop keeps the pointer's last position
    // while it is over Wayland windows: there only the crossings count.
    m_poll.setInterval(periodMs);
    if (!RunsOnWayland())
        m_poll.start();
}

void QtWindowEffects::stopEdgePoll() {
    m_edgeHiding = false;
    m_poll.stop();
}

std::optional<bool> QtWindowEffects::pointerOver(Control window) const {
    return window == Control::MainWindow ? m_crossings.pointerOver() : std::nullopt;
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
    stopEdgePoll();
    m_tray.reset();
}

} // namespace tav
