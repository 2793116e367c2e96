#pragma once

#include <QImage>
#include <QRect>

namespace tav {

// What a page shows on a window with an alpha channel: the pixels of area
// from page (an RGB32 image), with the colour key fully transparent and the
// tinted page's background (tint, when tintAlpha is below 255) at tintAlpha,
// everything else opaque. Premultiplied, ready to replace the window's pixels.
QImage PagePixelsWithAlpha(const QImage& page, const QRect& area, QRgb key, QRgb tint, int tintAlpha);

} // namespace tav
