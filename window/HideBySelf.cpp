#include "window/HideBySelf.h"

#include "pages/PagePainter.h"
#include "pages/WelcomePage.h"
#include "state/Settings.h"
#include "window/SeeThrough.h"
#include "window/WindowSettings.h"

#include <algorithm>

namespace tav {

namespace {

bool contains(const ScreenRect& r, Point p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

void fadeOut(App& app) {
    AppState& s = app.state;
    s.Reading.FadedOut = true;
    s.Reading.FadedAtMs = app.host.uptimeMs();
    if (app.host.windowEffects().compositing()) {
        ApplyLayered(app, 0);
        return;
    }
    // Without a compositor the alpha shows nothing: the page becomes all key.
    Canvas& canvas = app.host.canvas();
    canvas.setBackColour(s.BackColour);
    canvas.clear();
}

} // namespace

void FadeBackIn(App& app) {
    AppState& s = app.state;
    if (!s.Reading.FadedOut)
        return;
    s.Reading.FadedOut = false;
    if (app.host.windowEffects().compositing()) {
        ApplyLayered(app, s.Opacity);
        return;
    }
    app.host.canvas().setBackColour(s.SeeThrough ? s.BackColour : kDarkPageBack);
    if (!RepaintCurrentPage(app))
        ShowWelcomePage(app);
}

void StartHidingBySelf(App& app) {
    ReadingLook& r = app.state.Reading;
    r.LeaveHide = SettingOn(ReadOtherSetting(app, "离开隐藏"));
    r.IdleHideSeconds = std::max(0, ReadSettingNumber(app, "其他", "闲置隐藏"));
    r.LastUseMs = app.host.uptimeMs();
    r.PointerWasOver = false;
    if (!r.LeaveHide)
        FadeBackIn(app);
    app.host.setWatchPeriod(r.LeaveHide || r.IdleHideSeconds > 0 ? kWatchPeriodMs : 0);
}

void HideBySelfTick(App& app) {
    AppState& s = app.state;
    ReadingLook& r = s.Reading;
    Host& host = app.host;
    const std::int64_t now = host.uptimeMs();
    if (!host.controlVisible(Control::MainWindow) || s.LoadInProgress ||
        host.controlVisible(Control::ListSurface)) {
        r.LastUseMs = now;
        return;
    }
    const bool over = contains(host.windowEffects().windowRect(Control::MainWindow), host.mousePosition());
    if (over)
        r.LastUseMs = now;
    if (r.LeaveHide) {
        if (over)
            FadeBackIn(app);
        else if (r.PointerWasOver && !r.FadedOut)
            fadeOut(app);
        // A page turned meanwhile (the clock, a hotkey) painted the page
        // again: without a compositor it fades again.
        else if (r.FadedOut && r.LastUseMs > r.FadedAtMs && !host.windowEffects().compositing())
            fadeOut(app);
    }
    r.PointerWasOver = over;
    if (r.IdleHideSeconds > 0 && now - r.LastUseMs >= r.IdleHideSeconds * 1000LL) {
        FadeBackIn(app);
        host.setControlVisible(Control::MainWindow, false);
        r.LastUseMs = now;
    }
}

} // namespace tav
