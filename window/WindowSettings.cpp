#include "window/WindowSettings.h"

#include "host/files/ProfileFile.h"
#include "host/text/GbkLiteral.h"
#include "state/SettingsFile.h"

namespace tav {
using namespace tav::literals;

std::string ReadOtherSetting(App& app, const std::string& key) {
    return ReadProfileString(SettingsPath(app), "其他"_gbk, key);
}

void WriteOtherSetting(App& app, const std::string& key, const std::string& value) {
    // A failed write is not reported: the switch still holds for this run.
    WriteProfileString(SettingsPath(app), "其他"_gbk, key, value);
}

bool SwitchOn(const std::string& value) {
    return value == "真"_gbk;
}

} // namespace tav
