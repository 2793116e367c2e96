#include "window/EdgeHiding.h"

#include "window/WindowSettings.h"

#include <algorithm>
#include <cstdlib>

namespace tav {

namespace {

// How far the window system may put a window from where it was asked to.
constexpr int kPlaceSlack = 2;

bool near(const ScreenRect& a, const ScreenRect& b) {
    return std::abs(a.left - b.left) <= kPlaceSlack && std::abs(a.top - b.top) <= kPlaceSlack &&
           std::abs(a.right - b.right) <= kPlaceSlack && std::abs(a.bottom - b.bottom) <= kPlaceSlack;
}

bool tucked(const ScreenRect& r) {
    return r.left == 2 - r.width() || r.top == 2 - r.height();
}

void forgetTuck(AppState& s, Control window) {
    std::erase_if(s.EdgeTucks, [window](const AppState::EdgeTuck& t) { return t.window == window; });
}

// Whether the desktop keeps a window edge hiding tucked away from the edge (a
// window manager that tiles or centres windows): then no strip is on the
// screen for the pointer to touch, so the window comes back whole, and
// nothing tucks again this run (such a desktop would throw a window the user
// puts back at the edge around again at each try).
bool keptFromEdge(App& app, Control window) {
    AppState& s = app.state;
    const auto tuck = std::ranges::find(s.EdgeTucks, window, &AppState::EdgeTuck::window);
    if (tuck == s.EdgeTucks.end())
        return false;
    WindowEffects& effects = app.host.windowEffects();
    const ScreenRect to = tuck->to;
    if (effects.windowRect(window) != to) { // brought back another way
        s.EdgeTucks.erase(tuck);
        return false;
    }
    const std::optional<WindowPlace> place = effects.windowPlace(window);
    if (!place || near(place->rect, to) || place->settling)
        return false;
    s.EdgeTucks.erase(tuck);
    s.EdgeHideKept = true;
    const Point back = EdgeHideMove(to, {}, true).value_or(Point{to.left, to.top});
    effects.moveWindow(window, back.x, back.y);
    effects.sayKeptFromEdge();
    return true;
}

} // namespace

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

void BringBackFromEdge(App& app) {
    AppState& s = app.state;
    WindowEffects& effects = app.host.windowEffects();
    const ScreenRect rect = effects.windowRect(Control::MainWindow);
    if (!tucked(rect))
        return;
    // Where the pointer touching the strip would bring it: whole, at the edge.
    const Point back = EdgeHideMove(rect, {}, true).value_or(Point{rect.left, rect.top});
    effects.moveWindow(Control::MainWindow, back.x, back.y);
    forgetTuck(s, Control::MainWindow);
    // The pointer is elsewhere (the user pressed a key or used the tray): the
    // next poll would tuck the window again at once.
    s.EdgeHideHeld = true;
}

void ShowReaderWhole(App& app) {
    app.host.setControlVisible(Control::MainWindow, true);
    BringBackFromEdge(app);
}

void EdgeHidePoll(App& app) {
    WindowEffects& effects = app.host.windowEffects();
    const Point cursor = app.host.mousePosition();
    // A copy: nothing here changes the list, but a move may process events.
    const std::vector<Control> windows = app.state.EdgeHideWindows;
    for (Control window : windows) {
        if (keptFromEdge(app, window))
            continue;
        const ScreenRect rect = effects.windowRect(window);
        const std::optional<bool> over = effects.pointerOver(window);
        if (over.value_or(rect.left < cursor.x && cursor.x < rect.right && rect.top < cursor.y &&
                          cursor.y < rect.bottom))
            app.state.EdgeHideHeld = false;
        const std::optional<Point> to = EdgeHideMove(rect, cursor, over);
        if (!to)
            continue;
        const ScreenRect target{to->x, to->y, to->x + rect.width(), to->y + rect.height()};
        if (tucked(target) && (app.state.EdgeHideKept || app.state.EdgeHideHeld))
            continue;
        effects.moveWindow(window, to->x, to->y);
        forgetTuck(app.state, window);
        if (tucked(target))
            app.state.EdgeTucks.push_back({window, target});
    }
}

void SetEdgeHiding(App& app, bool on) {
    if (on)
        StartEdgeHiding(app, Control::MainWindow);
    else
        StopEdgeHiding(app);
    WriteOtherSetting(app, "贴边隐藏", on ? "真" : "假");
}

} // namespace tav
