#include "window/HotkeySettings.h"

#include "host/text/GbkLiteral.h"
#include "state/Settings.h"

namespace tav {
using namespace tav::literals;

std::string HotkeySettingName(HotkeyAction action) {
    switch (action) {
    case HotkeyAction::Boss:
        return "Boss";
    case HotkeyAction::PreviousPage:
        return "上一页"_gbk;
    case HotkeyAction::NextPage:
        return "下一页"_gbk;
    case HotkeyAction::Translucency:
        return "透明"_gbk;
    case HotkeyAction::AddBookmark:
        return "增加书签"_gbk;
    case HotkeyAction::HistoryList:
        return "历史书签"_gbk;
    }
    return {};
}

std::string HotkeyKeyEntry(HotkeyAction action) {
    return "字符键_"_gbk + HotkeySettingName(action);
}

std::string HotkeyModifierEntry(HotkeyAction action) {
    return "功能键_"_gbk + HotkeySettingName(action);
}

int ReadHotkeySetting(App& app, const std::string& entry) {
    return ReadSettingNumber(app, "热键"_gbk, entry);
}

void WriteHotkeySetting(App& app, const std::string& entry, int value) {
    WriteSetting(app, "热键"_gbk, entry, std::to_string(value));
}

} // namespace tav
