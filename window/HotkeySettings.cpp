/*
 * Maps each hotkey action to its two entry names in the settings section "热键" and reads or writes
 * the numbers there. The names are part of the stored file: renaming one makes the bindings users
 * have already saved unreachable.
 */
#include "window/HotkeySettings.h"

#include "state/Settings.h"

namespace tav {

std::string HotkeySettingName(HotkeyAction action) {
    switch (action) {
    case HotkeyAction::Boss:
        return "Boss";
    case HotkeyAction::PreviousPage:
        return "上一页";
    case HotkeyAction::NextPage:
        return "下一页";
    case HotkeyAction::Translucency:
        return "透明";
    case HotkeyAction::AddBookmark:
        return "增加书签";
    case HotkeyAction::HistoryList:
        return "历史书签";
    }
    return {};
}

// The boss key, for instance, uses "字符键_Boss" here and "功能键_Boss" for its modifier.
std::string HotkeyKeyEntry(HotkeyAction action) {
    return "字符键_" + HotkeySettingName(action);
}

std::string HotkeyModifierEntry(HotkeyAction action) {
    return "功能键_" + HotkeySettingName(action);
}

int ReadHotkeySetting(App& app, const std::string& entry) {
    return ReadSettingNumber(app, "热键", entry);
}

void WriteHotkeySetting(App& app, const std::string& entry, int value) {
    WriteSetting(app, "热键", entry, std::to_string(value));
}

} // namespace tav
