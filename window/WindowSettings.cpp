#include "window/WindowSettings.h"

#include "host/text/GbkLiteral.h"
#include "state/Settings.h"

namespace tav {
using namespace tav::literals;

std::string ReadOtherSetting(App& app, const std::string& key) {
    return ReadSetting(app, "其他"_gbk, key);
}

void WriteOtherSetting(App& app, const std::string& key, const std::string& value) {
    WriteSetting(app, "其他"_gbk, key, value);
}

bool SwitchOn(const std::string& value) {
    return SettingOn(value);
}

} // namespace tav
