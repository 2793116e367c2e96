/*
 * Applies the stored tray and edge-hiding switches at start-up.
 */
#include "window/WindowStartUp.h"

#include "window/EdgeHiding.h"
#include "window/TrayIcon.h"
#include "window/WindowSettings.h"

namespace tav {

void StartTrayAndEdgeHiding(App& app) {
    if (!SwitchOn(ReadOtherSetting(app, "隐藏图标")))
        ShowTrayIcon(app);
    StartEdgeHidingIfOn(app);
}

// Once EdgeHideWindows has an entry, calling this again starts nothing.
void StartEdgeHidingIfOn(App& app) {
    if (SwitchOn(ReadOtherSetting(app, "贴边隐藏")) && app.state.EdgeHideWindows.empty())
        StartEdgeHiding(app, Control::MainWindow);
}

} // namespace tav
