#pragma once

#include "state/App.h"
#include "state/SettingsFile.h"

#include <string>

namespace tav {

// Section and key names and values are UTF-8 text (GBK in the file, see
// ProfileFile.h); the file is SettingsPath(app).

// The value, or "" when the key, the section or the file is missing.
std::string ReadSetting(App& app, const std::string& section, const std::string& key);
void WriteSetting(App& app, const std::string& section, const std::string& key, const std::string& value);

// Switches hold "真" or "假". A key that is on unless it says "假" is read with
// SettingOff; one that is off unless it says "真", with SettingOn.
bool SettingOn(const std::string& value);
bool SettingOff(const std::string& value);

// A setting read as a whole number: its leading decimal number, truncated.
int ReadSettingNumber(App& app, const std::string& section, const std::string& key);

// Writes the reset values and tells the user they take effect at the next start.
void WriteDefaultSettings(App& app);

} // namespace tav
