/*
 * Runs the settings window: fills it from the state and the settings file, reacts to its controls,
 * and saves on the main button. OpenSettings lowers the reader from its topmost place and
 * OnSettingsDestroyed restores it. Most tick boxes and the hotkey boxes act as soon as they are
 * used, while font, colours, reading options, sync settings and chapter rule wait for
 * SaveSettingsAndClose. The one button serves several tabs, and its caption, set by OnTabChanged,
 * decides what a click does. ChapterRuleCountRun ties chapter counts to the rule being shown.
 */
#include "window/SettingsDialog.h"
#include "window/SyncSettings.h"

#include "book/HeadingRule.h"
#include "pages/PageLayout.h"
#include "state/Settings.h"
#include "update/UpdateCheck.h"
#include "update/UpdateFiles.h"
#include "window/EdgeHiding.h"
#include "window/HotkeyEditing.h"
#include "window/HotkeyNames.h"
#include "window/ReadingSettings.h"
#include "window/SeeThrough.h"
#include "window/TrayIcon.h"
#include "window/WindowSettings.h"

#include <array>
#include <string>
#include <vector>

namespace tav {

namespace {

constexpr int kBossMiddleButton = 519; // the middle button pressed

std::string switchText(bool on) {
    return on ? "真" : "假";
}

HotkeyAction actionAt(int index) {
    return static_cast<HotkeyAction>(index);
}

// actionAt casts without checking, so the hotkey box handlers test the index here before using it.
bool validAction(int index) {
    return index >= 0 && index < kHotkeyActionCount;
}

// The button's caption on the about tab, with its final space.
std::string checkUpdateCaption() {
    return "非常感谢您的建议(检查更新)! ";
}

} // namespace

int FontSizeIndex(int fontSize) {
    if (fontSize == 0)
        return -1;
    // The list runs from size 8 at index 0 to size 48 at index 40, so 16 is index 8. Sizes outside
    // it select nothing, and saving then keeps the present size.
    const int index = fontSize - 8;
    return index >= 0 && index <= 40 ? index : -1;
}

std::string HotkeyReachNote(GlobalInput::Reach reach) {
    switch (reach) {
    // Leads to the empty text below, so the window shows no note when hotkeys work everywhere.
    case GlobalInput::Reach::Everywhere:
        break;
    case GlobalInput::Reach::DesktopShortcut:
        return "Wayland桌面: Boss热键由桌面的全局快捷键管理, 可在桌面的快捷键设置里修改。"
               "鼠标中键和滚轮只在X11程序的窗口上起作用。";
    case GlobalInput::Reach::X11WindowsOnly:
        return "Wayland桌面: 热键只在X11程序的窗口在前台时起作用。要让Boss热键处处可用, "
               "请在桌面的键盘设置里添加自定义快捷键, 命令为 tavrelo --boss (见README的"
               "\"Wayland desktops\")。鼠标中键和滚轮也只在X11程序的窗口上起作用。";
    }
    return {};
}

std::string AboutText() {
    return std::string("\r\nTavrelo") + kProgramVersion;
}

// The reader gives up its topmost place so that it does not cover the settings window;
// OnSettingsDestroyed gives it back.
void OpenSettings(App& app) {
    app.host.setAlwaysOnTop(false);
    app.host.runSettingsWindow();
}

namespace {

// The index of the named rule with this expression; the last ("自定义") for
// any other.
int chapterChoiceOf(const std::string& expression) {
    const std::vector<NamedHeadingRule>& rules = NamedHeadingRules();
    for (std::size_t i = 0; i < rules.size(); ++i)
        if (rules[i].expression == expression)
            return static_cast<int>(i);
    // One past the last named rule, which is where OnSettingsCreated appends the custom entry. The
    // two must stay in step.
    return static_cast<int>(rules.size());
}

// What the expression in the box finds in the open book, counted afresh.
void showChapterRuleNote(App& app) {
    AppState& s = app.state;
    SettingsWindow& w = app.host.settingsWindow();
    const HeadingRule rule(w.chapterRule());
    // Raised before the early returns, so even an invalid expression or a missing book makes a
    // count still under way give up.
    const unsigned run = ++s.ChapterRuleCountRun;
    if (!rule.valid()) {
        w.setChapterRuleNote("表达式无效：" + rule.error());
        return;
    }
    if (s.PageCount <= 0) {
        w.setChapterRuleNote("打开小说后，这里显示按此规则找到的章节数。");
        return;
    }
    if (s.BookIsEpub) {
        w.setChapterRuleNote("EPUB书籍使用书中自带的目录。");
        return;
    }
    w.setChapterRuleNote("正在统计章节...");
    // The callback lets a long count notice that it is outdated. If count 7 is running when an
    // edit starts number 8, it gets false from then on, and the check below keeps its result from
    // overwriting the newer note.
    const int count = CountHeadings(app, rule, [&] { return s.ChapterRuleCountRun == run; });
    if (count < 0 || s.ChapterRuleCountRun != run)
        return; // a newer count, or the window closed
    w.setChapterRuleNote(count == 0 ? std::string("当前小说中未找到章节。")
                                    : "当前小说中找到 " + std::to_string(count) + " 个章节。");
}

} // namespace

void OnChapterRuleChoice(App& app, int index) {
    SettingsWindow& w = app.host.settingsWindow();
    const std::vector<NamedHeadingRule>& rules = NamedHeadingRules();
    // The custom entry lies past the named rules, so choosing it leaves the expression in the box
    // as it is and only refreshes the note.
    if (index >= 0 && index < static_cast<int>(rules.size()))
        w.setChapterRule(rules[static_cast<std::size_t>(index)].expression);
    showChapterRuleNote(app);
}

void OnChapterRuleEdited(App& app) {
    SettingsWindow& w = app.host.settingsWindow();
    // Keeps the list in step with the typed text: an expression equal to a named rule selects that
    // rule, any other the custom entry.
    w.setChapterChoice(chapterChoiceOf(w.chapterRule()));
    showChapterRuleNote(app);
}

void OnSettingsDestroyed(App& app) {
    // Makes a chapter count still running stale, so it does not write its note into the closed
    // window.
    ++app.state.ChapterRuleCountRun;
    app.host.setAlwaysOnTop(true);
}

void OnSettingsCreated(App& app) {
    const AppState& s = app.state;
    SettingsWindow& w = app.host.settingsWindow();
    w.setAboutText(AboutText());
    w.setChecked(SettingsCheck::BossMouse, s.Input.BossMouseMessage == kBossMiddleButton);
    w.setChecked(SettingsCheck::ShowTitle, s.ShowTitleBar);
    w.setChecked(SettingsCheck::EdgeHiding, SwitchOn(ReadOtherSetting(app, "贴边隐藏")));
    // Updates are on unless switched off.
    const std::string autoUpdate = ReadOtherSetting(app, "自动更新");
    w.setChecked(SettingsCheck::AutoUpdate, SwitchOn(autoUpdate) || autoUpdate.empty());
    w.setChecked(SettingsCheck::HideIcon, SwitchOn(ReadOtherSetting(app, "隐藏图标")));
    for (int a = 0; a < kHotkeyActionCount; ++a) {
        // The box number and the action number are the same, which the hotkey box handlers also
        // rely on.
        const HotkeyBinding& b = s.Input.binding(actionAt(a));
        w.setHotkeyText(a, HotkeyText(b.modifiers, b.key));
    }
    w.setHotkeyNote(HotkeyReachNote(app.host.globalInput().reach()));
    w.setSizeIndex(FontSizeIndex(s.FontSize));
    FillReadingTab(app);
    w.setColour(s.FontColour);
    // The dark page has fixed colours.
    w.setColourEnabled(s.SeeThrough);
    w.setChecked(SettingsCheck::AutoOpen, s.AutoOpenLast);
    w.setChecked(SettingsCheck::ResetDefaults, false);
    std::vector<std::string> choices;
    for (const NamedHeadingRule& rule : NamedHeadingRules())
        choices.push_back(rule.name);
    choices.push_back("自定义");
    w.setChapterChoices(choices);
    const std::string rule = ReadSetting(app, "其他", "章节规则");
    w.setChapterRule(rule);
    w.setChapterChoice(chapterChoiceOf(rule));
    ShowSyncSettings(app);
}

void OnTabChanged(App& app, int tab) {
    std::string caption = "保存设置";
    // The count starts only when this tab is opened, since it has to go through the book.
    if (tab == settingsTab::kOther)
        showChapterRuleNote(app);
    if (tab == settingsTab::kAbout)
        caption = checkUpdateCaption();
    else if (tab == settingsTab::kHotkeys)
        caption = "重置热键";
    // More than a label: SaveSettingsAndClose compares this text to choose between checking for
    // updates, resetting hotkeys and plain saving, so the wording must match there.
    app.host.settingsWindow().setButtonText(caption);
}

// Returns true only once everything is saved and the window told to close. A running check, an
// accepted update or an unusable chapter rule returns false before any setting is written here.
bool SaveSettingsAndClose(App& app) {
    AppState& s = app.state;
    Host& host = app.host;
    SettingsWindow& w = host.settingsWindow();
    // The check's request serves the window's events while it waits: a second
    // click then is not a second check.
    if (s.UpdateCheckRunning)
        return false;
    // Read once, before the update check can serve further events, so that a tab changed meanwhile
    // does not alter what this click does.
    const std::string caption = w.buttonText();
    // Taking the update ends the program: nothing is saved or drawn after it.
    if (caption == checkUpdateCaption() && CheckForUpdate(app) == UpdateOffer::Accepted)
        return false;
    // A chapter rule that cannot be used is refused before anything is saved.
    const std::string chapterRule = w.chapterRule();
    if (const HeadingRule rule(chapterRule); !rule.valid()) {
        host.messageBox("章节规则无效，设置未保存：\r\n" + rule.error(), msgbox::kErrorIcon, "章节规则");
        return false;
    }
    // The reset does not replace saving: the remaining settings are stored and the window closes
    // as with the ordinary button.
    if (caption == "重置热键")
        ResetHotkeys(app);

    // No size or face selected (the file held one the lists cannot show)
    // keeps the present one.
    if (const int size = w.selectedSize(); size > 0)
        s.FontSize = size;
    if (const std::string face = w.selectedFace(); !face.empty())
        s.FontName = face;
    // The canvas and the text boxes hold their own copies of the font, so these must follow
    // FontSize and FontName before the lines per page are counted.
    s.CanvasFont.size = s.FontSize;
    s.CanvasFont.face = s.FontName;
    s.BoxCharFormat.size = s.FontSize;
    SaveReadingTab(app);
    s.LinesPerPage = LinesPerPageFor(app, 1.5);
    WriteSetting(app, "字体", "字体名称", s.FontName);
    WriteSetting(app, "字体", "字体大小", std::to_string(s.FontSize));

    // On the dark page FontColour holds that page's fixed text colour, and storing it would
    // overwrite the colour chosen for the see-through page.
    if (s.SeeThrough) {
        s.FontColour = w.colour();
        // Derived from the new text colour, and set before ApplyBackground, which reads BackColour
        // for both the canvas and the window's key.
        s.BackColour = KeyColourFor(s.FontColour);
        WriteSetting(app, "字体", "字体颜色", std::to_string(s.FontColour));
        WriteSetting(app, "字体", "自定义底色", std::to_string(s.BackColour));
        ApplyBackground(app);
    }

    if (chapterRule != ReadSetting(app, "其他", "章节规则"))
        WriteSetting(app, "其他", "章节规则", chapterRule);

    SaveSyncSettings(app);
    w.close();
    return true;
}

// Changes made here are applied or written at the click, so they remain even when the window is
// closed without saving.
void OnSettingsCheckBox(App& app, SettingsCheck box, bool ticked) {
    AppState& s = app.state;
    switch (box) {
    case SettingsCheck::BossMouse:
        // The message number itself is stored, 519 when ticked and 0 when not, and MouseHookProc
        // compares incoming messages with it.
        s.Input.BossMouseMessage = ticked ? kBossMiddleButton : 0;
        WriteSetting(app, "热键", "RJ_鼠标中键", std::to_string(s.Input.BossMouseMessage));
        break;
    case SettingsCheck::ShowTitle:
        // The page shows the change at its next repaint.
        s.ShowTitleBar = ticked;
        WriteOtherSetting(app, "标题栏", switchText(ticked));
        break;
    case SettingsCheck::AutoOpen:
        WriteOtherSetting(app, "自动打开", switchText(ticked));
        s.AutoOpenLast = ticked;
        break;
    case SettingsCheck::EdgeHiding:
        SetEdgeHiding(app, ticked);
        break;
    case SettingsCheck::AutoUpdate:
        // Read at the next start.
        WriteOtherSetting(app, "自动更新", switchText(ticked));
        break;
    case SettingsCheck::HideIcon:
        SetTrayIconHidden(app, ticked);
        break;
    case SettingsCheck::ResetDefaults:
        break;
    }
}

void OnHotkeyBoxKey(App& app, int action, int key, int modifiers) {
    // CaptureHotkey returns the text the box is to show, so the box follows its answer and not the
    // raw key press.
    if (validAction(action))
        app.host.settingsWindow().setHotkeyText(action, CaptureHotkey(app, actionAt(action), key, modifiers));
}

void OnHotkeyBoxDoubleClick(App& app, int action) {
    if (!validAction(action))
        return;
    ClearHotkey(app, actionAt(action));
    app.host.settingsWindow().setHotkeyText(action, "");
}

} // namespace tav
