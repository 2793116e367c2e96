/*
 * Sets the reader's window size, by mouse or from configured numbers, and carries it to what
 * depends on it. AdjustPageSize measures the window after the sizing call, fits the canvas, edit
 * template and list to it, recounts the lines per page and stores both sides. The other two
 * functions are plain arithmetic on their arguments.
 */
#include "window/PageAdjust.h"

#include "bookmarks/History.h"
#include "pages/PageLayout.h"
#include "state/Settings.h"

#include <algorithm>
#include <string>

namespace tav {

int ListHeightFor(int windowHeight) {
    return windowHeight < 250 ? 220 : windowHeight - 50;
}

// The inner max keeps the upper bound from dropping below the lower one, which std::clamp
// requires: a screen side of 80 still yields 100.
int UsableWindowSide(int configured, int present, int screenSide) {
    const int side = configured > 0 ? configured : present;
    return std::clamp(side, kMinWindowSide, std::max(kMinWindowSide, screenSide));
}

void AdjustPageSize(App& app) {
    AppState& s = app.state;
    Host& host = app.host;
    host.setWindowBorder(true);
    host.sizeWindowInteractively();
    host.setWindowBorder(false);

    s.WindowWidth = host.controlWidth(Control::MainWindow);
    s.WindowHeight = host.controlHeight(Control::MainWindow);
    host.setControlWidth(Control::Canvas, s.WindowWidth);
    host.setControlHeight(Control::Canvas, host.controlHeight(Control::MainWindow));
    // The boxes of the reloaded book wrap at the page's new width.
    host.setControlWidth(Control::EditTemplate, s.WindowWidth);
    host.setControlHeight(Control::ListSurface, ListHeightFor(s.WindowHeight));
    host.setControlHeight(Control::ListBar, ListHeightFor(s.WindowHeight));
    RefreshHistory(app);
    s.LinesPerPage = LinesPerPageFor(app, 1.6);

    WriteSetting(app, "窗口", "窗口宽度", std::to_string(s.WindowWidth));
    WriteSetting(app, "窗口", "窗口高度", std::to_string(s.WindowHeight));
}

} // namespace tav
