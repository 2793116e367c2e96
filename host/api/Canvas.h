#pragma once

#include "HostTypes.h"

#include <string>

namespace tav {

// The drawing surface "画板1". Texts are UTF-8; "\r\n" inside a text continues on
// the next line at the same x. State set here (colours, font) holds for all
// later drawing, as on a device context.
class Canvas {
public:
    virtual ~Canvas() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;

    // Fills the whole canvas with the background colour.
    virtual void clear() = 0;
    virtual void setBackColour(Colour c) = 0;
    virtual void setTextColour(Colour c) = 0;
    virtual void setPenColour(Colour c) = 0;

    virtual void setFont(const FontDesc& font) = 0;
    // Change one property of the present font and keep the rest.
    virtual void setFontSize(int points) = 0;
    virtual void setFontBold(bool bold) = 0;

    virtual void writeText(int x, int y, const std::string& text) = 0;
    virtual void drawLine(int x1, int y1, int x2, int y2) = 0;
    // Underlines, in the text colour, the characters [from, from + count) (UTF-16
    // units) of a one-line text as writeText(x, y, text) places them.
    virtual void underlineText(int x, int y, const std::string& text, int from, int count) = 0;
};

} // namespace tav
