#include "window/EdgeHiding.h"

#include "host/text/GbkLiteral.h"
#include "window/WindowSettings.h"

namespace tav {
using namespace tav::literals;

std::optional<Point> EdgeHideMove(const ScreenRect& window, Point cursor, std::optional<bool> pointerOver) {
    const int hiddenLeft = 2 - window.width();
    const int hiddenTop = 2 - window.height();
    const bool inside = pointerOver.value_or(window.left < cursor.x && cursor.x < window.right &&
                                             window.top < cursor.y && cursor.y < window.bottom);
    if (inside) {
        if (window.left == hiddenLeft)
            return Point{0, window.top};
        if (window.top == hiddenTop)
            return Point{window.left, 0};
        return std::nullopt;
    }
    // A pointer on column 0 (or row 0) may be on its way into the strip: wait.
    if (window.left <= 0 && cursor.x > 0 && window.left != hiddenLeft)
        return Point{hiddenLeft, window.top};
    if (window.top <= 0 && cursor.y > 0 && window.top != hiddenTop)
        return Point{window.left, hiddenTop};
    return std::nullopt;
}

void StartEdgeHiding(App& app, Control window) {
    AppState& s = app.state;
    s.EdgeHideWindows.push_back(window);
    if (s.EdgeHideWindows.size() == 1)
        app.host.windowEffects().startEdgePoll(kEdgePollMs);
}

void StopEdgeHiding(App& app) {
    app.host.windowEffects().stopEdgePoll();
    app.state.EdgeHideWindows.clear();
}

void EdgeHidePoll(App& app) {
    WindowEffects& effects = app.host.windowEffects();
    const Point cursor = app.host.mousePosition();
    // A copy: nothing here changes the list, but a move may process events.
    const std::vector<Control> windows = app.state.EdgeHideWindows;
    for (Control window : windows)
        if (const std::optional<Point> to =
                EdgeHideMove(effects.windowRect(window), cursor, effects.pointerOver(window)))
            effects.moveWindow(window, to->x, to->y);
}

void SetEdgeHiding(App& app, bool on) {
    if (on)
        StartEdgeHiding(app, Control::MainWindow);
    else
        StopEdgeHiding(app);
    WriteOtherSetting(app, "贴边隐藏"_gbk, on ? "真"_gbk : "假"_gbk);
}

} // namespace tav
