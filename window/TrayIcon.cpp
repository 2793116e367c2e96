/*
 * Shows and removes the tray icon through the host and turns its clicks into window actions.
 */
#include "window/TrayIcon.h"

#include "window/EdgeHiding.h"
#include "window/WindowSettings.h"

namespace tav {

void ShowTrayIcon(App& app) {
    app.host.windowEffects().showTrayIcon("Tavrelo");
}

void RemoveTrayIcon(App& app) {
    app.host.windowEffects().removeTrayIcon();
}

void OnTrayEvent(App& app, int kind) {
    Host& host = app.host;
    if (kind == tray::kLeftClick)
        ShowReaderWhole(app);
    else if (kind == tray::kContextMenu)
        host.popupMenu(host.mousePosition());
}

// The stored "真" is what StartTrayAndEdgeHiding tests, so the choice also holds at the next start.
void SetTrayIconHidden(App& app, bool hidden) {
    if (hidden)
        RemoveTrayIcon(app);
    else
        ShowTrayIcon(app);
    WriteOtherSetting(app, "隐藏图标", hidden ? "真" : "假");
}

} // namespace tav
