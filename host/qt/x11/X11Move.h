#pragma once

#include <QPoint>
#include <QRect>
#include <optional>

class QWindow;

namespace tav {

// The pointer as the X server sees it at this moment, which a window manager's
// grab does not hide from us.
// Positions here are the X server's, in device pixels: on a screen of ratio 2
// they are twice Qt's logical coordinates.
struct X11Pointer {
    QPoint root;     // screen coordinates
    bool leftDown;   // the first button is held
    bool sameScreen; // false: on another X screen, whose coordinates root holds
};

// Nothing unless the program runs on the xcb platform with a live connection
// (under "offscreen" there is none).
std::optional<X11Pointer> QueryX11Pointer(const QWindow& window);

// Asks the window manager to move window with the pointer, as if the window had
// been grabbed at grabPoint (screen coordinates) with the first button. False
// when no window manager that moves windows on request is running.
bool StartX11Move(const QWindow& window, QPoint grabPoint);

// Where the X server has the window now, in screen coordinates; the toolkit
// hears of a move by the window manager a little later.
std::optional<QRect> X11WindowGeometry(const QWindow& window);
std::optional<QPoint> X11WindowPlace(const QWindow& window);

// Ends a move the window manager may still be running. One that already ended
// with the button's release ignores this.
void CancelX11Move(const QWindow& window, QPoint at);

} // namespace tav
