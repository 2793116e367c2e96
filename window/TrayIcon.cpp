#include "window/TrayIcon.h"

#include "host/text/GbkLiteral.h"
#include "window/WindowSettings.h"

namespace tav {
using namespace tav::literals;

void ShowTrayIcon(App& app) {
    app.host.windowEffects().showTrayIcon("Tavrelo");
}

void RemoveTrayIcon(App& app) {
    app.host.windowEffects().removeTrayIcon();
}

void OnTrayEvent(App& app, int kind) {
    Host& host = app.host;
    if (kind == tray::kLeftClick)
        host.setControlVisible(Control::MainWindow, true);
    else if (kind == tray::kContextMenu)
        host.popupMenu(host.mousePosition());
}

void SetTrayIconHidden(App& app, bool hidden) {
    if (hidden)
        RemoveTrayIcon(app);
    else
        ShowTrayIcon(app);
    WriteOtherSetting(app, "隐藏图标"_gbk, hidden ? "真"_gbk : "假"_gbk);
}

} // namespace tav
