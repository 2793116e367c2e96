#pragma once

#include "HostTypes.h"

#include <string>

namespace tav {

// A window's rectangle in screen coordinates: right and bottom lie one past
// the last column and row, so width = right - left.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const ScreenRect&) const = default;
};

// What makes the main window float over the desktop: the colour key and the
// window's alpha, its place on the screen for edge hiding with the poll clock
// that drives it, and the tray icon. Only the main window takes part; the
// other controls give an empty rectangle and ignore moves.
class WindowEffects {
public:
    virtual ~WindowEffects() = default;

    // Every pixel of the main window whose colour equals key becomes fully
    // transparent and lets clicks through to what lies below; the rest is
    // drawn with alpha (0..255). Replaces the previous key and alpha.
    virtual void applyColourKey(Colour key, int alpha) = 0;

    // The window's rectangle as the program placed it, also while it is tucked
    // away against a screen edge with only a strip of it on the screen.
    virtual ScreenRect windowRect(Control window) const = 0;
    // Moves the window keeping its size, without a repaint of its own. Part of
    // the window may lie beyond the left or top edge of the desktop.
    virtual void moveWindow(Control window, int left, int top) = 0;

    // The edge-hiding clock: HostEvents::onEdgePollTick every period until
    // stopped. Starting it again restarts it.
    virtual void startEdgePoll(int periodMs) = 0;
    virtual void stopEdgePoll() = 0;

    // The notification-area icon with the program's icon and this tip.
    // Its clicks arrive as HostEvents::onTrayEvent. Where no tray runs, the
    // icon is simply absent.
    virtual void showTrayIcon(const std::string& tip) = 0;
    virtual void removeTrayIcon() = 0;
};

} // namespace tav
