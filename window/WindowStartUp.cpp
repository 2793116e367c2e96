#include "window/WindowStartUp.h"

#include "host/text/GbkLiteral.h"
#include "window/EdgeHiding.h"
#include "window/TrayIcon.h"
#include "window/WindowSettings.h"

namespace tav {
using namespace tav::literals;

void StartTrayAndEdgeHiding(App& app) {
    if (!SwitchOn(ReadOtherSetting(app, "隐藏图标"_gbk)))
        ShowTrayIcon(app);
    if (SwitchOn(ReadOtherSetting(app, "贴边隐藏"_gbk)))
        StartEdgeHiding(app, Control::MainWindow);
}

} // namespace tav
