#pragma once

#include "state/App.h"

#include <string>

namespace tav {

// The section "热键" of "Ebook.ini", where the hotkeys and the boss mouse
// message are kept.

// The name an action's keys end with: "Boss", "上一页", "下一页", "透明",
// "增加书签", "历史书签".
std::string HotkeySettingName(HotkeyAction action);
// "字符键_" + the name: the key code's entry; "功能键_" + the name: the modifier's.
std::string HotkeyKeyEntry(HotkeyAction action);
std::string HotkeyModifierEntry(HotkeyAction action);

// A value of the section read as a whole number (0 when missing), and written.
int ReadHotkeySetting(App& app, const std::string& entry);
void WriteHotkeySetting(App& app, const std::string& entry, int value);

} // namespace tav
