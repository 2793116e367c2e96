#include "window/SettingsDialog.h"
#include "window/SyncSettings.h"

#include "pages/LinesPerPage.h"
#include "state/Settings.h"
#include "update/UpdateCheck.h"
#include "update/UpdateFiles.h"
#include "window/EdgeHiding.h"
#include "window/HotkeyEditing.h"
#include "window/HotkeyNames.h"
#include "window/SeeThrough.h"
#include "window/TrayIcon.h"
#include "window/WindowSettings.h"

#include <array>
#include <string>

namespace tav {

namespace {

constexpr int kBossMiddleButton = 519; // the middle button pressed

// The faces of "组合框2", in item order.
const std::array<std::string, 3>& faceItems() {
    static const std::array<std::string, 3> faces{"宋体", "Arial", "微软雅黑"};
    return faces;
}

std::string switchText(bool on) {
    return on ? "真" : "假";
}

HotkeyAction actionAt(int index) {
    return static_cast<HotkeyAction>(index);
}

bool validAction(int index) {
    return index >= 0 && index < kHotkeyActionCount;
}

// The button's caption on the about tab, with its final space.
std::string checkUpdateCaption() {
    return "非常感谢您的建议(检查更新)! ";
}

} // namespace

int FontSizeIndex(int fontSize) {
    if (fontSize == 0)
        return -1;
    const int index = (fontSize - 10) / 2;
    return index >= 0 && index <= 5 ? index : -1;
}

std::string HotkeyReachNote(GlobalInput::Reach reach) {
    switch (reach) {
    case GlobalInput::Reach::Everywhere:
        break;
    case GlobalInput::Reach::DesktopShortcut:
        return "Wayland桌面: Boss热键由桌面的全局快捷键管理, 可在桌面的快捷键设置里修改。"
               "鼠标中键和滚轮只在X11程序的窗口上起作用。";
    case GlobalInput::Reach::X11WindowsOnly:
        return "Wayland桌面: 热键只在X11程序的窗口在前台时起作用。要让Boss热键处处可用, "
               "请在桌面的键盘设置里添加自定义快捷键, 命令为 tavrelo --boss (见README的"
               "\"Wayland desktops\")。鼠标中键和滚轮也只在X11程序的窗口上起作用。";
    }
    return {};
}

std::string AboutText() {
    return std::string("\r\nTavrelo") + kProgramVersion;
}

void OpenSettings(App& app) {
    app.host.setAlwaysOnTop(false);
    app.host.runSettingsWindow();
}

void OnSettingsDestroyed(App& app) {
    app.host.setAlwaysOnTop(true);
}

void OnSettingsCreated(App& app) {
    const AppState& s = app.state;
    SettingsWindow& w = app.host.settingsWindow();
    w.setAboutText(AboutText());
    w.setChecked(SettingsCheck::BossMouse, s.Input.BossMouseMessage == kBossMiddleButton);
    w.setChecked(SettingsCheck::ShowTitle, s.ShowTitleBar);
    w.setChecked(SettingsCheck::EdgeHiding, SwitchOn(ReadOtherSetting(app, "贴边隐藏")));
    // Updates are on unless switched off.
    const std::string autoUpdate = ReadOtherSetting(app, "自动更新");
    w.setChecked(SettingsCheck::AutoUpdate, SwitchOn(autoUpdate) || autoUpdate.empty());
    w.setChecked(SettingsCheck::HideIcon, SwitchOn(ReadOtherSetting(app, "隐藏图标")));
    for (int a = 0; a < kHotkeyActionCount; ++a) {
        const HotkeyBinding& b = s.Input.binding(actionAt(a));
        w.setHotkeyText(a, HotkeyText(b.modifiers, b.key));
    }
    w.setHotkeyNote(HotkeyReachNote(app.host.globalInput().reach()));
    w.setSizeIndex(FontSizeIndex(s.FontSize));
    if (s.FontName.empty()) {
        w.setFaceIndex(-1);
    } else {
        for (std::size_t i = 0; i < faceItems().size(); ++i)
            if (s.FontName == faceItems()[i])
                w.setFaceIndex(static_cast<int>(i));
    }
    w.setColour(s.FontColour);
    // The dark page has fixed colours.
    w.setColourEnabled(s.SeeThrough);
    w.setChecked(SettingsCheck::AutoOpen, s.AutoOpenLast);
    w.setChecked(SettingsCheck::ResetDefaults, false);
    ShowSyncSettings(app);
}

void OnTabChanged(App& app, int tab) {
    std::string caption = "保存设置";
    if (tab == settingsTab::kAbout)
        caption = checkUpdateCaption();
    else if (tab == settingsTab::kHotkeys)
        caption = "重置热键";
    app.host.settingsWindow().setButtonText(caption);
}

bool SaveSettingsAndClose(App& app) {
    AppState& s = app.state;
    Host& host = app.host;
    SettingsWindow& w = host.settingsWindow();
    // The check's request serves the window's events while it waits: a second
    // click then is not a second check.
    if (s.UpdateCheckRunning)
        return false;
    const std::string caption = w.buttonText();
    // Taking the update ends the program: nothing is saved or drawn after it.
    if (caption == checkUpdateCaption() && CheckForUpdate(app) == UpdateOffer::Accepted)
        return false;
    if (caption == "重置热键")
        ResetHotkeys(app);

    // No size or face selected (the file held one the lists cannot show)
    // keeps the present one.
    if (const int size = w.selectedSize(); size > 0)
        s.FontSize = size;
    if (const std::string face = w.selectedFace(); !face.empty())
        s.FontName = face;
    s.CanvasFont.size = s.FontSize;
    s.CanvasFont.face = s.FontName;
    s.BoxCharFormat.size = s.FontSize;
    s.LinesPerPage = ComputeLinesPerPage(host.controlHeight(Control::Canvas), s.WindowHeight, s.FontSize,
                                         s.ShowTitleBar, 1.5);
    WriteSetting(app, "字体", "字体名称", s.FontName);
    WriteSetting(app, "字体", "字体大小", std::to_string(s.FontSize));

    if (s.SeeThrough) {
        s.FontColour = w.colour();
        s.BackColour = KeyColourFor(s.FontColour);
        WriteSetting(app, "字体", "字体颜色", std::to_string(s.FontColour));
        WriteSetting(app, "字体", "自定义底色", std::to_string(s.BackColour));
        ApplyBackground(app);
    }

    SaveSyncSettings(app);
    w.close();
    return true;
}

void OnSettingsCheckBox(App& app, SettingsCheck box, bool ticked) {
    AppState& s = app.state;
    switch (box) {
    case SettingsCheck::BossMouse:
        s.Input.BossMouseMessage = ticked ? kBossMiddleButton : 0;
        WriteSetting(app, "热键", "RJ_鼠标中键", std::to_string(s.Input.BossMouseMessage));
        break;
    case SettingsCheck::ShowTitle:
        // The page shows the change at its next repaint.
        s.ShowTitleBar = ticked;
        WriteOtherSetting(app, "标题栏", switchText(ticked));
        break;
    case SettingsCheck::AutoOpen:
        WriteOtherSetting(app, "自动打开", switchText(ticked));
        s.AutoOpenLast = ticked;
        break;
    case SettingsCheck::EdgeHiding:
        SetEdgeHiding(app, ticked);
        break;
    case SettingsCheck::AutoUpdate:
        // Read at the next start.
        WriteOtherSetting(app, "自动更新", switchText(ticked));
        break;
    case SettingsCheck::HideIcon:
        SetTrayIconHidden(app, ticked);
        break;
    case SettingsCheck::ResetDefaults:
        break;
    }
}

void OnHotkeyBoxKey(App& app, int action, int key, int modifiers) {
    if (validAction(action))
        app.host.settingsWindow().setHotkeyText(action, CaptureHotkey(app, actionAt(action), key, modifiers));
}

void OnHotkeyBoxDoubleClick(App& app, int action) {
    if (!validAction(action))
        return;
    ClearHotkey(app, actionAt(action));
    app.host.settingsWindow().setHotkeyText(action, "");
}

} // namespace tav
