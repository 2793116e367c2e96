#include "window/AutoTurn.h"

#include "pages/PagePainter.h"

#include <climits>

namespace tav {

namespace {

constexpr Colour kHintColour = 255; // pure red

bool pageShown(const AppState& s) {
    return s.CurrentPage >= 1 && s.CurrentPage <= s.PageCount;
}

} // namespace

int AutoTurnPeriodMs(int seconds) {
    if (seconds <= 0)
        return 0;
    return seconds > INT_MAX / 1000 ? INT_MAX : seconds * 1000;
}

void ToggleAutoTurn(App& app) {
    AppState& s = app.state;
    Host& host = app.host;
    if (!pageShown(s)) {
        // Written over whatever the page shows; the next repaint removes it.
        Canvas& canvas = host.canvas();
        canvas.setTextColour(kHintColour);
        canvas.writeText(20, host.controlHeight(Control::MainWindow) - 30, "请加载小说后再使用自动阅读!");
        canvas.setTextColour(s.FontColour);
        return;
    }
    if (s.AutoTurnOn) {
        s.AutoTurnOn = false;
        host.setClockPeriod(0);
        host.setMenuItemText(MenuItem::AutoTurn, "自动翻页");
        return;
    }
    s.AutoTurnOn = true;
    // Cancel keeps the interval entered last time (0 the first time).
    host.inputNumber("请输入自动翻页间隔,单位为秒:", "自动翻页设置", "15", s.AutoTurnSeconds);
    host.setClockPeriod(AutoTurnPeriodMs(s.AutoTurnSeconds));
    host.setMenuItemText(MenuItem::AutoTurn, "停止翻页");
}

void AutoTurnTick(App& app) {
    const AppState& s = app.state;
    if (s.AutoTurnOn && pageShown(s))
        ShowPage(app, s.CurrentPage + 1);
}

} // namespace tav
