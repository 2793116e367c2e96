/*
 * Cuts a clipped piece out of the page and gives each pixel its alpha by exact colour match,
 * ignoring the page's own alpha byte.
 */
#include "host/qt/widgets/PageAlpha.h"

#include <algorithm>

namespace tav {

QImage PagePixelsWithAlpha(const QImage& page, const QRect& area, QRgb key, QRgb tint, int tintAlpha) {
    // Clipping keeps the row pointers inside page; the result can be smaller than area and starts
    // at the clipped corner.
    const QRect shownArea = area.intersected(page.rect());
    QImage shown(shownArea.size(), QImage::Format_ARGB32_Premultiplied);
    const QRgb keyRgb = key & 0xFFFFFFu;
    const QRgb tintRgb = tint & 0xFFFFFFu;
    const bool tinted = tintAlpha < 255;
    // Premultiplied once for all pixels: white at alpha 128 becomes 0x80808080.
    const QRgb tintPixel =
        qPremultiply(qRgba(qRed(tint), qGreen(tint), qBlue(tint), std::clamp(tintAlpha, 0, 255)));
    for (int y = 0; y < shownArea.height(); ++y) {
        const auto* from =
            reinterpret_cast<const QRgb*>(page.constScanLine(shownArea.top() + y)) + shownArea.left();
        auto* to = reinterpret_cast<QRgb*>(shown.scanLine(y));
        for (int x = 0; x < shownArea.width(); ++x) {
            const QRgb rgb = from[x] & 0xFFFFFFu;
            // Tested first, so the key wins where both colours are equal.
            if (rgb == keyRgb)
                to[x] = 0u;
            else if (tinted && rgb == tintRgb)
                to[x] = tintPixel;
            else
                to[x] = rgb | 0xFF000000u;
        }
    }
    return shown;
}

} // namespace tav
