#include "app/Lifecycle.h"

#include "app/LinesPerPage.h"
#include "app/Settings.h"
#include "host/files/AtomicWrite.h"
#include "host/files/FileOps.h"
#include "host/text/GbkLiteral.h"
#include "pages/WelcomePage.h"

namespace tav {
using namespace tav::literals;

namespace {

constexpr const char* kInstanceName = "myappname_Tavrelo";
constexpr Colour kNearBlackKey = 0x40000; // red 0, green 0, blue 4

void readWindowSize(App& app) {
    AppState& s = app.state;
    Host& host = app.host;
    const std::string window = "窗口"_gbk;
    s.WindowWidth = ReadSettingNumber(app, window, "窗口宽度"_gbk);
    s.WindowHeight = ReadSettingNumber(app, window, "窗口高度"_gbk);
    if (s.WindowHeight == 0)
        s.WindowHeight = host.controlHeight(Control::MainWindow);
    if (s.WindowWidth == 0)
        s.WindowWidth = host.controlWidth(Control::MainWindow);

    host.setControlHeight(Control::MainWindow, s.WindowHeight);
    host.setControlHeight(Control::Canvas, s.WindowHeight);
    host.setControlWidth(Control::MainWindow, s.WindowWidth);
    host.setControlWidth(Control::Canvas, s.WindowWidth);
    host.setControlWidth(Control::EditTemplate, s.WindowWidth);
}

void readPageLook(App& app) {
    AppState& s = app.state;
    const std::string font = "字体"_gbk;
    s.FontSize = ReadSettingNumber(app, font, "字体大小"_gbk);
    s.FontColour = static_cast<Colour>(ReadSettingNumber(app, font, "字体颜色"_gbk));
    s.FontName = ReadSetting(app, font, "字体名称"_gbk);
    s.BackColour = static_cast<Colour>(ReadSettingNumber(app, font, "自定义底色"_gbk));
    // Black text gets a near-black page, which the window later uses as its
    // transparent colour key, so only the text shows.
    if (s.FontColour == 0)
        s.BackColour = kNearBlackKey;
}

} // namespace

bool RunStartUp(App& app) {
    AppState& s = app.state;
    Host& host = app.host;
    if (host.otherInstanceRunning(kInstanceName)) {
        host.messageBox("程序已经运行,请勿重复打开!"_gbk, msgbox::kOk);
        host.endProgram(0);
        return false;
    }
    s.InstanceEvent = true;
    // Only the running reader may clear what an interrupted save left behind.
    RemoveStaleTemporaries(host.runDirectory());

    readWindowSize(app);
    readPageLook(app);
    s.Opacity = 255;
    host.canvas().setBackColour(s.BackColour);

    ShowWelcomePage(app);
    s.ShowTitleBar = !SettingOff(ReadSetting(app, "其他"_gbk, "标题栏"_gbk));
    s.LinesPerPage = ComputeLinesPerPage(host.controlHeight(Control::Canvas), s.WindowHeight, s.FontSize,
                                         s.ShowTitleBar);

    if (!FileExists(SettingsPath(app)))
        WriteDefaultSettings(app);

    s.ListShowsHistory = true;
    s.AutoTurnOn = false;
    s.AutoOpenLast = SettingOn(ReadSetting(app, "其他"_gbk, "自动打开"_gbk));
    return true;
}

void RunShutdown(App& app) {
    if (app.state.InstanceEvent) {
        app.host.releaseInstanceGuard();
        app.state.InstanceEvent = false;
    }
    app.host.destroyMainWindow();
}

} // namespace tav
