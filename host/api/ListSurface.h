#pragma once

#include "HostTypes.h"

#include <string>
#include <vector>

namespace tav {

// A picture made pixel by pixel (the highlight bar of the list).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Colour> pixels; // row by row, top row first

    Picture() = default;
    Picture(int w, int h, Colour background)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), background) {
    }
    void set(int x, int y, Colour c) {
        pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
            c;
    }
    Colour at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    bool operator==(const Picture&) const = default;
};

// The list panel's controls: the surface "动画框1" that rows are drawn on and
// that carries movable picture objects (made from the template "动画物体1"),
// and the scroll bar "多功能条1". Their size and visibility are the host's
// control properties (Control::ListSurface, Control::ListBar).
class ListSurface {
public:
    virtual ~ListSurface() = default;

    // Drawing on the surface's background, as on the canvas. The background
    // colour and the font are the surface's own.
    virtual void clear() = 0;
    virtual void setTextColour(Colour c) = 0;
    // Tenths of a degree, counter-clockwise; 2700 turns text to point down.
    virtual void setFontAngle(int tenths) = 0;
    virtual void writeText(int x, int y, const std::string& text) = 0;

    // Objects made from the template carry its picture and transparency (percent).
    virtual void setTemplatePicture(const Picture& picture, int transparencyPercent) = 0;
    // A new object at (x, y); its id, never 0.
    virtual int createObject(int x, int y) = 0;
    virtual void moveObject(int id, int x, int y) = 0;
    virtual void showObject(int id, bool visible) = 0;

    // The scroll bar: its position stays between 0 and the maximum (0 when the
    // maximum is below 0). Every change of position, also one made here, is
    // reported through HostEvents::onListBarChanged.
    virtual int barPosition() const = 0;
    virtual void setBarPosition(int position) = 0;
    virtual int barMaximum() const = 0;
    virtual void setBarMaximum(int maximum) = 0;
    virtual void redrawBar() = 0;
};

} // namespace tav
