#pragma once

#include <QImage>
#include <cstdint>

namespace tav {

// Gives a top-level X window the shape of a mask: pixels whose bit is 1 are
// the window, the others are cut out, both from what is drawn (the bounding
// shape) and from where the pointer hits it (the input shape), so clicks there
// reach the window below. mask is a QImage::Format_MonoLSB image of the
// window's size. False when there is no X server or no SHAPE extension.
bool SetX11WindowShape(std::uint32_t window, const QImage& mask);

// The whole rectangle of the window again.
bool ClearX11WindowShape(std::uint32_t window);

} // namespace tav
