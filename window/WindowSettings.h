#pragma once

#include "state/App.h"

#include <string>

namespace tav {

// The switches of the section "其他" that window effects read and write, in
// "Ebook.ini" of the run directory. Keys and values are UTF-8 text.
std::string ReadOtherSetting(App& app, const std::string& key);
void WriteOtherSetting(App& app, const std::string& key, const std::string& value);

// A switch that is off unless it holds exactly "真".
bool SwitchOn(const std::string& value);

} // namespace tav
