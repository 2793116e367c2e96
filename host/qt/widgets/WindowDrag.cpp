#include "host/qt/widgets/WindowDrag.h"

#include "host/qt/common/DevicePixels.h"
#include "host/qt/x11/X11Move.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace tav {
namespace {

// How often the pointer is read while the button is down: smooth enough for a
// hand-moved window, idle otherwise.
constexpr int kPollMs = 8;
// How long a window manager's move may take to reach the toolkit once the
// button is up; it usually takes a few milliseconds.
constexpr int kSettleMs = 250;

enum class Mode {
    Waiting, // pressed, not yet moved far enough to count as a drag
    System,  // the window manager moves the window
    ByHand,  // no window manager: the window is moved from here
};

// Once the window manager has moved the window, waits until the toolkit has
// heard of the new place, so whoever asks for it next is told the new one.
void awaitNewPlace(const QPointer<QWidget>& window) {
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(kPollMs);
    auto check = [&] {
        const QWindow* handle = window ? window->windowHandle() : nullptr;
        const std::optional<QPoint> place = handle ? X11WindowPlace(*handle) : std::nullopt;
        if (!place || window->geometry().topLeft() == LogicalFromDevice(*place, handle) ||
            clock.elapsed() > kSettleMs)
            loop.quit();
    };
    QObject::connect(&poll, &QTimer::timeout, &loop, check);
    poll.start();
    QTimer::singleShot(0, &loop, check);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

void DragWindow(QWidget& widget) {
    // Handlers run inside the loop below; the window may go away meanwhile.
    const QPointer<QWidget> window(&widget);
    auto pointer = [&]() -> std::optional<X11Pointer> {
        const QWindow* handle = window ? window->windowHandle() : nullptr;
        return handle ? QueryX11Pointer(*handle) : std::nullopt;
    };
    // The press was seen by the program some time ago: a quick click may be over already.
    const std::optional<X11Pointer> start = pointer();
    if (!start || !start->leftDown)
        return;

    const QPoint windowStart = window->pos();
    Mode mode = Mode::Waiting;
    QPoint last = start->root;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(kPollMs);
    // The button's release is read from the server rather than awaited as an
    // event: while the window manager moves the window it holds the pointer, and
    // the release goes to it, not to us.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        const std::optional<X11Pointer> now = pointer();
        if (!now || !now->leftDown || !window->isVisible()) {
            if (now)
                last = now->root;
            loop.quit();
            return;
        }
        last = now->root;
        // The server counts device pixels; the window moves in logical ones.
        const QPoint moved = LogicalFromDevice(now->root, window->windowHandle()) -
                             LogicalFromDevice(start->root, window->windowHandle());
        if (mode == Mode::Waiting) {
            // A window manager asked to move the window after the button is up
            // would keep it glued to the pointer; ask only for a real drag.
            if (moved.manhattanLength() < QApplication::startDragDistance())
                return;
            mode = StartX11Move(*window->windowHandle(), start->root) ? Mode::System : Mode::ByHand;
        }
        if (mode == Mode::ByHand)
            window->move(windowStart + moved);
    });
    poll.start();
    loop.exec();

    if (!window || !window->windowHandle())
        return;
    if (mode == Mode::System) {
        CancelX11Move(*window->windowHandle(), last);
        awaitNewPlace(window);
    } else if (mode == Mode::ByHand)
        window->move(windowStart + LogicalFromDevice(last, window->windowHandle()) -
                     LogicalFromDevice(start->root, window->windowHandle()));
}

} // namespace tav
