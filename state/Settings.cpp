/*
 * Reads and writes single settings by section and key, building the file's path from the host's
 * run directory on each call and keeping no copy of a value here.
 */
#include "state/Settings.h"

#include "host/files/ProfileFile.h"
#include "host/text/TextOps.h"

namespace tav {

std::string ReadSetting(App& app, const std::string& section, const std::string& key) {
    return ReadProfileString(SettingsPath(app), section, key);
}

void WriteSetting(App& app, const std::string& section, const std::string& key, const std::string& value) {
    // A failed write is not reported: the live value still holds for this run.
    WriteProfileString(SettingsPath(app), section, key, value);
}

// Not the opposite of SettingOff: for "" or "no" both return false, so the function a caller picks
// decides what a missing key means.
bool SettingOn(const std::string& value) {
    return value == "真";
}
bool SettingOff(const std::string& value) {
    return value == "假";
}

int ReadSettingNumber(App& app, const std::string& section, const std::string& key) {
    return LeadingInt(ReadSetting(app, section, key));
}

void WriteDefaultSettings(App& app) {
    const std::string font = "字体", window = "窗口", other = "其他";
    for (const char* key : {"字体大小", "字体颜色", "字体名称"})
        WriteSetting(app, font, key, "");
    // An empty value reads back just as a missing key does.
    WriteSetting(app, window, "窗口宽度", "");
    WriteSetting(app, window, "窗口高度", "");
    WriteSetting(app, "热键", "RJ_鼠标中键", "519");
    for (const char* key : {"标题栏", "贴边隐藏", "自动更新"})
        WriteSetting(app, other, key, "真");
    WriteSetting(app, other, "隐藏图标", "假");

    // The window must leave the top before the box opens; afterwards it is put on top whatever it
    // was before.
    app.host.setAlwaysOnTop(false);
    app.host.messageBox("已重置所有设置，字体窗口大小重启后生效!", msgbox::kOk);
    app.host.setAlwaysOnTop(true);
}

} // namespace tav
