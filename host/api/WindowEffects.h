#pragma once

#include "HostTypes.h"

#include <optional>
#include <string>

namespace tav {

// Where a window really is (see WindowEffects::windowPlace).
struct WindowPlace {
    ScreenRect rect;
    bool settling = false;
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
    // The tinted page: where a compositing manager runs, pixels of colour back
    // are drawn at alpha (1..254) while everything else keeps the window's
    // alpha, and they take the pointer like the text. alpha 255 (or 0) ends it.
    // Without a compositor nothing changes: the page shows back solid.
    virtual void setBackgroundAlpha(Colour /*back*/, int /*alpha*/) {}
    // Whether a compositing manager runs now, so alpha is shown at all.
    virtual bool compositing() const { return false; }

    // The window's rectangle as the program placed it, also while it is tucked
    // away against a screen edge with only a strip of it on the screen.
    virtual ScreenRect windowRect(Control window) const = 0;
    // Moves the window keeping its size, without a repaint of its own. Part of
    // the window may lie beyond the left or top edge of the desktop.
    virtual void moveWindow(Control window, int left, int top) = 0;
    // Where the window system really has the window, in windowRect's terms:
    // the X server's answer, which a window manager may have made differ from
    // the place asked for (one that tiles or centres windows). settling: the
    // last move was asked for a moment ago, and the window manager may still
    // be on it; when that wait ends, the edge-hiding clock ticks once. Nothing
    // where no window system answers.
    virtual std::optional<WindowPlace> windowPlace(Control window) const = 0;
    // The desktop keeps the window from the screen edge: says so once.
    virtual void sayKeptFromEdge() = 0;

    // The edge-hiding clock: HostEvents::onEdgePollTick every period until
    // stopped, and at once whenever the pointer crosses the main window's edge.
    // Where the pointer's position cannot be followed (the X server of a
    // Wayland desktop does not see the pointer over Wayland windows), only the
    // crossings tick. Starting it again restarts it.
    virtual void startEdgePoll(int periodMs) = 0;
    virtual void stopEdgePoll() = 0;
    // Whether the pointer is over the window, as the desktop last reported it
    // crossing the window's edge; nothing while that is not known (no crossing
    // since the window was activated or deactivated, or one of the reader's
    // menus is open). Unlike the pointer's position it does not go stale when
    // the pointer leaves through a region the X server cannot follow.
    virtual std::optional<bool> pointerOver(Control window) const = 0;

    // The notification-area icon with the program's icon and this tip.
    // Its clicks arrive as HostEvents::onTrayEvent. Where no tray runs, the
    // icon is simply absent.
    virtual void showTrayIcon(const std::string& tip) = 0;
    virtual void removeTrayIcon() = 0;
};

} // namespace tav
