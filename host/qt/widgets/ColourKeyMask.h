#pragma once

#include "host/api/HostTypes.h"

#include <QImage>
#include <QRect>
#include <vector>

namespace tav {

// The shape of the see-through window, as a QImage::Format_MonoLSB image of
// the window's size: bit 0 where the page shows the key colour (cut out), 1
// everywhere else. The page is canvas, drawn at offset in the window (negative
// while the window is tucked against a screen edge); solid are rectangles in
// window coordinates kept whole whatever their colour (child controls such as
// the list panel). Window pixels the canvas does not cover stay solid. All of
// it counts device pixels, as the X server does, whatever the image's ratio.
QImage BuildColourKeyMask(const QImage& canvas, QPoint offset, QSize windowSize, Colour key,
                          const std::vector<QRect>& solid);

} // namespace tav
