/*
 * Makes a one-bit image from a page image by comparing each covered pixel with the key colour,
 * alpha ignored. The mask starts all ones, key pixels clear their bits, and the solid rectangles
 * are set again last, so they win over the key. Whole bytes are written at once where eight pixels
 * line up.
 */
#include "host/qt/widgets/ColourKeyMask.h"

#include <algorithm>
#include <cstring>

namespace tav {
namespace {

// Sets the bits from up to, not including, to; the lowest bit is the leftmost pixel, so x = 10 is
// bit 2 of byte 1.
void setBits(uchar* row, int from, int to) {
    for (int x = from; x < to; ++x)
        row[x >> 3] |= static_cast<uchar>(1u << (x & 7));
}

} // namespace

QImage BuildColourKeyMask(const QImage& canvas, QPoint offset, QSize windowSize, Colour key,
                          const std::vector<QRect>& solid) {
    QImage mask(windowSize, QImage::Format_MonoLSB);
    if (mask.isNull())
        return mask;
    mask.fill(1);
    const QImage page = canvas.format() == QImage::Format_RGB32 || canvas.format() == QImage::Format_ARGB32
                            ? canvas
                            : canvas.convertToFormat(QImage::Format_RGB32);
    // The canvas's colours are 0xAARRGGBB; the key is 0x00BBGGRR.
    const QRgb keyRgb = qRgb(colourRed(key), colourGreen(key), colourBlue(key)) & 0xFFFFFF;
    // With no overlap the rectangle is empty and the loop does not run.
    const QRect covered = QRect(offset, page.size()).intersected(mask.rect());
    for (int y = covered.top(); y <= covered.bottom(); ++y) {
        uchar* row = mask.scanLine(y);
        // Shifted so that window x indexes the page: at offset -300, x = 0 reads column 300.
        const auto* pixels = reinterpret_cast<const QRgb*>(page.constScanLine(y - offset.y())) - offset.x();
        const int right = covered.right();
        int x = covered.left();
        // Bit by bit up to a byte boundary, then eight pixels to a byte.
        for (; x <= right && (x & 7); ++x)
            row[x >> 3] &= static_cast<uchar>(~(unsigned((pixels[x] & 0xFFFFFF) == keyRgb) << (x & 7)));
        // Overwriting the byte is right only because all eight of its pixels are covered.
        for (; x + 7 <= right; x += 8) {
            unsigned byte = 0;
            for (int b = 0; b < 8; ++b)
                byte |= unsigned((pixels[x + b] & 0xFFFFFF) != keyRgb) << b;
            row[x >> 3] = static_cast<uchar>(byte);
        }
        for (; x <= right; ++x)
            row[x >> 3] &= static_cast<uchar>(~(unsigned((pixels[x] & 0xFFFFFF) == keyRgb) << (x & 7)));
    }
    for (const QRect& r : solid) {
        const QRect keep = r.intersected(mask.rect());
        for (int y = keep.top(); y <= keep.bottom(); ++y)
            setBits(mask.scanLine(y), keep.left(), keep.right() + 1);
    }
    return mask;
}

} // namespace tav
