#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWindow;

namespace tav {

// The program's figures (the page's size, margins, line height, click zones)
// are logical pixels; on a screen of ratio 2 (a 200 % desktop) each is two
// device pixels across. The X server and the images the reader draws into
// count device pixels.

// The ratio to draw at: 1 where it is unknown or makes no sense.
qreal UsableRatio(qreal ratio);

// Device pixels enough to cover a logical size.
QSize DeviceSize(QSize logical, qreal ratio);

// The device pixels a logical rectangle touches.
QRect DeviceRect(const QRect& logical, qreal ratio);

// A point or rectangle in the X server's (device) coordinates, in Qt's
// logical ones: each screen keeps its top-left and divides the rest by its
// ratio. The screen is the one the point (the rectangle's top-left) lies on,
// else the window's.
QPoint LogicalFromDevice(QPoint device, const QWindow* window);
QRect LogicalFromDevice(const QRect& device, const QWindow* window);

} // namespace tav
