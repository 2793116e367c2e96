#include "window/HotkeySettings.h"

#include "host/files/ProfileFile.h"
#include "host/text/GbkLiteral.h"
#include "host/text/TextOps.h"
#include "state/SettingsFile.h"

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
    return LeadingInt(ReadProfileString(SettingsPath(app), "热键"_gbk, entry));
}

void WriteHotkeySetting(App& app, const std::string& entry, int value) {
    // A failed write is not reported: the live binding still holds for this run.
    WriteProfileString(SettingsPath(app), "热键"_gbk, entry, std::to_string(value));
}

} // namespace tav
