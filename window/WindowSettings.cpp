/*
 * Thin wrappers that fix the section name "其他", so callers pass only the key, and that test a
 * switch's stored text.
 */
#include "window/WindowSettings.h"

#include "state/Settings.h"

namespace tav {

std::string ReadOtherSetting(App& app, const std::string& key) {
    return ReadSetting(app, "其他", key);
}

void WriteOtherSetting(App& app, const std::string& key, const std::string& value) {
    WriteSetting(app, "其他", key, value);
}

bool SwitchOn(const std::string& value) {
    return SettingOn(value);
}

} // namespace tav
