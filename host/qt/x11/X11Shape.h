#pragma once

#include <QImage>
#include <cstdint>

namespace tav {

// Which shapes of a window a mask sets: where the pointer hits it (input),
// and also what is drawn (bounding).
enum class ShapeKinds { Input, Bounding, BoundingAndInput };

// Gives a top-level X window the shape of a mask: pixels whose bit is 1 are
// the window, the others are cut out, so clicks there reach the window below
// and, with the bounding shape, what lies below shows there. mask is a
// QImage::Format_MonoLSB image of the window's size. False when there is no X
// server or no SHAPE extension.
bool SetX11WindowShape(std::uint32_t window, const QImage& mask, ShapeKinds kinds);

// Gives the window back its whole shape of these kinds; the others stay.
void ResetX11WindowShape(std::uint32_t window, ShapeKinds kinds);

} // namespace tav
