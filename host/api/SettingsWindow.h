#pragma once

#include "HostTypes.h"

#include <string>
#include <vector>

namespace tav {

// The seven switches of the settings window's "其他设置" group.
enum class SettingsCheck {
    BossMouse,     // "鼠标中键热键"
    EdgeHiding,    // "贴边隐藏"
    ResetDefaults, // "重置默认参数"
    AutoUpdate,    // "自动升级"
    ShowTitle,     // "显示小说标题"
    HideIcon,      // "隐藏图标"
    AutoOpen,      // "Auto载入文章"
};

// The tabs of "选择夹1", by index.
namespace settingsTab {
constexpr int kGeneral = 0; // "通用"
constexpr int kHotkeys = 1; // "热键"
constexpr int kAbout = 2;   // "关于"
constexpr int kReading = 3; // "阅读"
constexpr int kOther = 4;   // "其他"
constexpr int kSync = 5;    // "同步"
} // namespace settingsTab

// The controls of the tab "阅读", as the user left them. Percentages and the
// texts of spacing and margins as typed ("" for the page's own).
struct ReadingControls {
    int opacityPercent = 49; // "透明度" 10..100
    bool tintedPage = false; // "半透明底色"
    int tintPercent = 60;    // "底色不透明度" 10..100
    std::string lineSpacing; // "行距"
    std::string margins;     // "页边距"
    bool cleaning = false;   // "文本净化"
    bool leaveHide = false;  // "离开隐藏"
    int idleSeconds = 0;     // "闲置隐藏" in seconds, 0 never
    int speechRate = 0;      // "朗读语速" -10 .. 10
    std::string voice;       // "朗读声音", "" the engine's own
    bool operator==(const ReadingControls&) const = default;
};

// The controls of the modal settings window "通用设置" while it is open. Texts
// are UTF-8. Its events (creation, tab change, button, check boxes, hotkey boxes,
// destruction) arrive through HostEvents.
class SettingsWindow {
public:
    virtual ~SettingsWindow() = default;

    virtual void setAboutText(const std::string& text) = 0;
    virtual void setChecked(SettingsCheck box, bool ticked) = 0;
    virtual bool checked(SettingsCheck box) const = 0;
    // The hotkey boxes, by action index (0 Boss, 1 上一页, 2 下一页, 3 透明,
    // 4 增加书签, 5 历史书签: the order of the hotkey actions).
    virtual void setHotkeyText(int action, const std::string& text) = 0;
    virtual std::string hotkeyText(int action) const = 0;
    // A note under the hotkey boxes on how the hotkeys and the boss click reach
    // the reader on this desktop; "" shows none.
    virtual void setHotkeyNote(const std::string& text) = 0;

    // "组合框1", the font sizes 8, 9, .. 48 at indices 0..40; -1 selects none.
    virtual void setSizeIndex(int index) = 0;
    // The selected size's item value, -1 when no item is selected.
    virtual int selectedSize() const = 0;
    // "组合框2", the faces "宋体", "Arial", "微软雅黑", then those of
    // setFaceItems; -1 selects none. A search box beside it finds one.
    virtual void setFaceIndex(int index) = 0;
    // The faces after the first three (the list is those three and these).
    virtual void setFaceItems(const std::vector<std::string>& /*faces*/) {}
    // The installed font families that have the Chinese characters, sorted.
    virtual std::vector<std::string> installedChineseFaces() const { return {}; }
    // The selected face's text, "" when none is selected.
    virtual std::string selectedFace() const = 0;

    // "颜色选择器1".
    virtual void setColour(Colour c) = 0;
    virtual Colour colour() const = 0;
    virtual void setColourEnabled(bool enabled) = 0;
    virtual bool colourEnabled() const = 0;

    // The tab "阅读", and a note under its controls ("" shows none).
    virtual void setReading(const ReadingControls& /*controls*/) {}
    virtual ReadingControls reading() const { return {}; }
    virtual void setReadingNote(const std::string& /*text*/) {}
    // The voices the list "朗读声音" offers after the engine's own ("").
    virtual void setVoiceItems(const std::vector<std::string>& /*voices*/) {}

    // "按钮1".
    virtual void setButtonText(const std::string& text) = 0;
    virtual std::string buttonText() const = 0;

    // The "其他" tab's chapter rule: the named rules' list (-1 selects none), the
    // expression's box and the note under it (what the rule finds, or why it
    // cannot be used). Only the user's changes are reported, through
    // HostEvents::onSettingsChapterChoice and onSettingsChapterRuleEdited.
    virtual void setChapterChoices(const std::vector<std::string>& names) = 0;
    virtual void setChapterChoice(int index) = 0;
    virtual void setChapterRule(const std::string& expression) = 0;
    virtual std::string chapterRule() const = 0;
    virtual void setChapterRuleNote(const std::string& text) = 0;

    // The "同步" tab: where reading places are shared (a folder, or a WebDAV
    // address with a user and a password) and how the last sync went. The
    // password box starts empty; a password typed there replaces the one kept.
    struct SyncFields {
        std::string folder, address, user, password;
    };
    virtual void setSyncFields(const SyncFields& fields) = 0;
    virtual SyncFields syncFields() const = 0;
    virtual void setSyncStatus(const std::string& text) = 0;

    // Destroys the window: its destruction event runs, then the modal call that
    // showed it returns.
    virtual void close() = 0;
};

} // namespace tav
