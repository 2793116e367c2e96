/*
 * Drives the settings window through a fake one that the test operates while it is open, then
 * checks what reached the settings file, the application state and the fake host. Each test
 * prepares the file first, starts the reader, and opens the window from the menu with a callback
 * that plays the user. Some changes act at once, such as the switches and the hotkey boxes, while
 * font, colour and chapter rule wait for the save button. Checks inside the callback therefore see
 * the state before closing, and checks after it see the final result.
 */
#include "tests/window/InputFixture.h"

#include "book/HeadingRule.h"
#include "pages/PagePainter.h"
#include "window/SettingsDialog.h"

#include <functional>

namespace tav {

namespace {

struct Settings : test::InputFixture {
    // Refers to the host's own fake, so it also serves for checks after the window has closed.
    FakeSettingsWindow& window = host.fakeSettings();

    // Opens "通用设置.." from the menu; user acts while it is open.
    void open(std::function<void(FakeSettingsWindow&)> user = {}) {
        // The callback must be in place before the menu item is sent, because it runs inside that
        // call. It holds user by copy, so it does not depend on a parameter of open() once that
        // has returned. An empty user is allowed and just opens and closes the window.
        window.whileOpen([this, user](FakeSettingsWindow& w) {
            onTopWhileOpen = host.alwaysOnTop();
            if (user)
                user(w);
        });
        reader.onMenuItem(MenuItem::Settings);
    }
    // The order matters: the hotkeys must be in the file before start() reads it, and the book is
    // dropped on a reader that is already running.
    void startWithBook(int lines = 1000) {
        writeDefaultHotkeys();
        start();
        reader.onFileDropped(book("book.txt", lines));
    }
    // Starts as true so that a later check for false passes only if the callback ran and saw the
    // flag dropped.
    bool onTopWhileOpen = true;
};

TEST_F(Settings, TheFirstRunShowsTheResetValues) {
    start(); // no settings file: start-up writes the reset values
    open([&](FakeSettingsWindow& w) {
        EXPECT_EQ(w.aboutText(), "\r\nTavreloVer 7.1");
        EXPECT_EQ(w.sizeIndex(), 2); // "，10"
        EXPECT_EQ(w.faceIndex(), 0); // "宋体"
        EXPECT_EQ(w.colour(), 0u);
        EXPECT_TRUE(w.colourEnabled());
        EXPECT_EQ(w.buttonText(), "保存设置");
        for (SettingsCheck ticked : {SettingsCheck::BossMouse, SettingsCheck::ShowTitle,
                                     SettingsCheck::AutoUpdate, SettingsCheck::EdgeHiding})
            EXPECT_TRUE(w.checked(ticked)) << static_cast<int>(ticked);
        for (SettingsCheck unticked :
             {SettingsCheck::HideIcon, SettingsCheck::AutoOpen, SettingsCheck::ResetDefaults})
            EXPECT_FALSE(w.checked(unticked)) << static_cast<int>(unticked);
        // The boxes show the default keys the first start wrote.
        const char* keys[] = {"反撇号键", "Alt键+1键", "Alt键+2键", "Alt键+3键", "Alt键+4键", "Alt键+5键"};
        for (int a = 0; a < 6; ++a)
            EXPECT_EQ(w.hotkeyText(a), keys[a]) << a;
    });
    // The reader gives up its always-on-top place while the dialog is open and takes it back on
    // closing.
    EXPECT_FALSE(onTopWhileOpen);
    EXPECT_TRUE(host.alwaysOnTop());
    EXPECT_FALSE(window.open());
}

TEST_F(Settings, TheHotkeyTabSaysHowTheKeysReachTheReaderOnAWaylandDesktop) {
    start();
    // Sets the reach before opening, since the note is read from the newly opened window. A result
    // of "unset" would mean that the callback never ran.
    const auto noteFor = [&](GlobalInput::Reach reach) {
        input.setReach(reach);
        std::string note = "unset";
        open([&](FakeSettingsWindow& w) { note = w.hotkeyNote(); });
        return note;
    };
    EXPECT_EQ(noteFor(GlobalInput::Reach::Everywhere), "");
    // Without the desktop's shortcuts: how to bind the boss key, and the mouse.
    const std::string without = noteFor(GlobalInput::Reach::X11WindowsOnly);
    EXPECT_NE(without.find("tavrelo --boss"), std::string::npos);
    EXPECT_NE(without.find("鼠标中键和滚轮"), std::string::npos);
    const std::string with = noteFor(GlobalInput::Reach::DesktopShortcut);
    EXPECT_EQ(with.find("tavrelo --boss"), std::string::npos);
    EXPECT_NE(with.find("鼠标中键和滚轮"), std::string::npos);
}

// The list begins at size 8 and ends at 48, so the index is the size minus 8: 13 gives 5 and 48
// gives 40. Sizes outside that range, zero and negatives included, give -1 for no selection.
TEST_F(Settings, TheSizeListShowsTheSizeWithTheFractionDropped) {
    struct Case {
        int size, index;
    } cases[] = {{8, 0}, {10, 2}, {13, 5}, {20, 12}, {48, 40}, {49, -1}, {7, -1}, {0, -1}, {-3, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(FontSizeIndex(c.size), c.index) << c.size;

    writeDefaultHotkeys();
    set("字体", "字体大小", "13");
    start();
    open([](FakeSettingsWindow& w) { EXPECT_EQ(w.sizeIndex(), 5); });
}

// One button serves all the tabs, and its caption names what a click does on the current one. The
// tabs are visited from last to first, so the return to tab 0 shows that its caption is restored.
TEST_F(Settings, TheButtonCaptionFollowsTheTab) {
    writeDefaultHotkeys();
    start();
    open([](FakeSettingsWindow& w) {
        w.chooseTab(2);
        EXPECT_EQ(w.buttonText(), "非常感谢您的建议(检查更新)! ");
        w.chooseTab(1);
        EXPECT_EQ(w.buttonText(), "重置热键");
        w.chooseTab(0);
        EXPECT_EQ(w.buttonText(), "保存设置");
    });
}

// One click does two jobs here. The changed key code 65 goes back to 49, the "1" of the default
// Alt+1, and size index 10 is stored as 10 + 8 = 18.
TEST_F(Settings, SavingOnTheHotkeyTabResetsThemThenSavesAndCloses) {
    writeDefaultHotkeys();
    set("热键", "字符键_上一页", "65");
    start();
    open([&](FakeSettingsWindow& w) {
        w.chooseTab(1);
        w.setSizeIndex(10);
        w.clickButton();
        EXPECT_FALSE(w.open());
    });
    ASSERT_FALSE(host.messages().empty());
    EXPECT_EQ(host.messages().back().text, "已重置所有热键!");
    EXPECT_EQ(get("热键", "字符键_上一页"), "49");
    EXPECT_EQ(get("字体", "字体大小"), "18");
    EXPECT_EQ(app.state.FontSize, 18);
    EXPECT_TRUE(host.alwaysOnTop());
}

TEST_F(Settings, TheAboutTabChecksOnceAndTakingTheUpdateEndsBeforeAnythingIsSaved) {
    const std::string server = "http://127.0.0.1:8/tavrelo";
    writeDefaultHotkeys();
    set("其他", "更新地址", server);
    start();
    // Requests are compared with this count, so that any made during start-up do not disturb the
    // result.
    const std::size_t requestsBefore = host.fakeUpdates().requests().size();
    host.fakeUpdates().serve(server + "/update.txt", "Ver 7.2");
    // The request serves the window's events: a second click arrives meanwhile.
    host.fakeUpdates().whileRequesting([&] { window.clickButton(); });
    // The answer has to be queued before the window opens, because the offer appears while the
    // click is still being handled.
    host.answerNextMessage(MessageResult::Yes);
    open([](FakeSettingsWindow& w) {
        w.chooseTab(2);
        w.setSizeIndex(4);
        w.clickButton();
    });
    EXPECT_EQ(host.fakeUpdates().requests().size(), requestsBefore + 1);
    EXPECT_EQ(host.messages().size(), 1u); // one offer
    EXPECT_TRUE(host.programEnded());
    EXPECT_EQ(get("字体", "字体大小"), ""); // nothing was saved
    EXPECT_EQ(app.state.FontSize, 10);
}

TEST_F(Settings, ArialAtSixteenIsWrittenAndTheBookShowsTheSameFirstLine) {
    startWithBook();
    ASSERT_TRUE(ShowPage(app, 30));
    // Copied before the save, which lays the book out again and changes the page number and its
    // first line.
    const std::string first = app.state.PageFirstLine;
    open([](FakeSettingsWindow& w) {
        w.setFaceIndex(1);
        w.setSizeIndex(8);
        w.clickButton();
    });
    EXPECT_EQ(get("字体", "字体名称"), "Arial");
    EXPECT_EQ(get("字体", "字体大小"), "16");
    EXPECT_EQ(app.state.FontName, "Arial");
    EXPECT_EQ(app.state.CanvasFont.face, "Arial");
    EXPECT_EQ(app.state.BoxCharFormat.size, 16);
    // (500 - 32) / (16 * 96 / 72 * 1.5) = 14.6.
    EXPECT_EQ(app.state.LinesPerPage, 14);
    // With fewer lines to a page the same text falls on another page number, so the place is kept
    // by its line and not by its number. Searching with the separator attached stops a longer line
    // with the same beginning from matching.
    EXPECT_NE(app.state.CurrentPage, 30);
    EXPECT_NE(ComposePage(app, app.state.CurrentPage).find(first + "|&|"), std::string::npos);
    EXPECT_EQ(host.fakeCanvas().font().face, "Arial");
    EXPECT_EQ(host.fakeCanvas().font().size, 16);
}

// The key is the text colour with its blue part moved by four: 0x0000FF has blue 0, |0 - 4| = 4,
// which gives 0x0400FF, or 262399 in decimal.
TEST_F(Settings, PureRedOnTheSeeThroughPageStoresTheColourAndItsKey) {
    writeDefaultHotkeys();
    start();
    open([](FakeSettingsWindow& w) {
        w.setColour(255);
        w.clickButton();
    });
    EXPECT_EQ(get("字体", "字体颜色"), "255");
    EXPECT_EQ(get("字体", "自定义底色"), "262399");
    EXPECT_EQ(app.state.BackColour, 0x400FFu);
    ASSERT_FALSE(host.fakeEffects().colourKeys().empty());
    EXPECT_EQ(host.fakeEffects().colourKeys().back().key, 0x400FFu);
    EXPECT_EQ(host.fakeCanvas().backColour(), 0x400FFu);
}

TEST_F(Settings, OnTheDarkPageNoColourIsStored) {
    writeDefaultHotkeys();
    set("字体", "字体颜色", "0");
    set("字体", "自定义底色", "262144");
    start();
    // Start-up leaves the see-through page on, so one toggle leads to the dark page. The colour is
    // then set on the disabled control directly, which shows that saving itself skips the colour
    // and does not rely on the control being disabled.
    reader.onMenuItem(MenuItem::SeeThrough);
    open([](FakeSettingsWindow& w) {
        EXPECT_FALSE(w.colourEnabled());
        w.setColour(255);
        w.clickButton();
    });
    EXPECT_EQ(get("字体", "字体颜色"), "0");
    EXPECT_EQ(get("字体", "自定义底色"), "262144");
}

TEST_F(Settings, ClosingWithoutSavingKeepsTheFont) {
    startWithBook(100);
    // The whole file is compared, so opening the window must not write anything either.
    const std::string before = dir.read("Ebook.ini");
    open([](FakeSettingsWindow& w) { w.setSizeIndex(5); });
    EXPECT_EQ(app.state.FontSize, 10);
    EXPECT_EQ(dir.read("Ebook.ini"), before);
    EXPECT_TRUE(host.alwaysOnTop());
}

// Neither 60 nor this face is in the lists, so both selections are -1. Saving must treat that as
// "keep the current value"; turned into a size by the usual sum it would give -1 + 8 = 7.
TEST_F(Settings, SavingWithNothingSelectedKeepsTheFont) {
    writeDefaultHotkeys();
    set("字体", "字体大小", "60");
    set("字体", "字体名称", "Noto Serif");
    start();
    open([](FakeSettingsWindow& w) {
        EXPECT_EQ(w.sizeIndex(), -1);
        EXPECT_EQ(w.faceIndex(), -1);
        w.clickButton();
    });
    EXPECT_EQ(app.state.FontSize, 60);
    EXPECT_EQ(get("字体", "字体大小"), "60");
    EXPECT_EQ(get("字体", "字体名称"), "Noto Serif");
}

// The click flips the box, so the two rounds end with it ticked and unticked. The reset has to
// follow from the click itself, not from the state the box ends in.
TEST_F(Settings, ResetDefaultsTickedOrUntickedResetsTheFileAndCloses) {
    for (bool tickedBefore : {false, true}) {
        SCOPED_TRACE(tickedBefore);
        writeDefaultHotkeys();
        set("字体", "字体大小", "16");
        set("其他", "隐藏图标", "真");
        // The host lives through both rounds, so the reader is started again only if its window is
        // gone.
        if (!host.windowAlive())
            start();
        // Messages pile up over the rounds, hence the check for one more than before.
        const std::size_t messages = host.messages().size();
        open([&](FakeSettingsWindow& w) {
            w.setChecked(SettingsCheck::ResetDefaults, tickedBefore);
            w.setSizeIndex(5);
            w.click(SettingsCheck::ResetDefaults);
            EXPECT_FALSE(w.open());
        });
        EXPECT_EQ(get("字体", "字体大小"), "");
        EXPECT_EQ(get("其他", "隐藏图标"), "假");
        EXPECT_EQ(host.messages().size(), messages + 1);
        EXPECT_NE(app.state.FontSize, 20); // closed without saving
        EXPECT_TRUE(host.alwaysOnTop());
    }
}

// The checks stand inside the callback, straight after each click, and the save button is never
// pressed. What they find in the file can only have been written by the click.
TEST_F(Settings, EachSwitchActsAndIsStoredAtItsClick) {
    writeDefaultHotkeys();
    set("其他", "标题栏", "真");
    set("其他", "贴边隐藏", "真");
    start();
    // Edge hiding must be polling beforehand, or the later check for a period of 0 would prove
    // nothing.
    ASSERT_GT(host.fakeEffects().pollPeriod(), 0);
    open([&](FakeSettingsWindow& w) {
        // The same value is kept in the state and in the file: 0 when off, and 519 again after the
        // second click.
        w.click(SettingsCheck::BossMouse); // ticked at opening: now off
        EXPECT_EQ(app.state.Input.BossMouseMessage, 0);
        EXPECT_EQ(get("热键", "RJ_鼠标中键"), "0");
        w.click(SettingsCheck::BossMouse);
        EXPECT_EQ(app.state.Input.BossMouseMessage, 519);
        EXPECT_EQ(get("热键", "RJ_鼠标中键"), "519");

        w.click(SettingsCheck::ShowTitle);
        EXPECT_FALSE(app.state.ShowTitleBar);
        EXPECT_EQ(get("其他", "标题栏"), "假");

        w.click(SettingsCheck::AutoOpen);
        EXPECT_TRUE(app.state.AutoOpenLast);
        EXPECT_EQ(get("其他", "自动打开"), "真");

        w.click(SettingsCheck::AutoUpdate); // switched off in the file: now on
        EXPECT_EQ(get("其他", "自动更新"), "真");

        w.click(SettingsCheck::EdgeHiding);
        EXPECT_EQ(host.fakeEffects().pollPeriod(), 0);
        EXPECT_EQ(get("其他", "贴边隐藏"), "假");

        w.click(SettingsCheck::HideIcon);
        EXPECT_FALSE(host.fakeEffects().trayShown());
        EXPECT_EQ(get("其他", "隐藏图标"), "真");
    });
    // Closed without saving: the switches stay.
    EXPECT_EQ(get("其他", "隐藏图标"), "真");
    EXPECT_TRUE(app.state.AutoOpenLast);
}

TEST_F(Settings, HotkeyBoxesCaptureAndClear) {
    writeDefaultHotkeys();
    start();
    // Makes sure the key is registered first, so that its absence after the double click means
    // something.
    ASSERT_TRUE(input.isRegistered(0, kGrave));
    open([&](FakeSettingsWindow& w) {
        EXPECT_EQ(w.hotkeyText(1), "Alt键+1键");
        // Key and modifier go to separate entries: 'Q' is stored as its code 81 and the modifier
        // as 1, which the box shows as Ctrl. The new pair replaces Alt+1 without a save.
        w.pressKey(1, 'Q', 1);
        EXPECT_EQ(w.hotkeyText(1), "Ctrl键+Q键");
        EXPECT_EQ(get("热键", "字符键_上一页"), "81");
        EXPECT_EQ(get("热键", "功能键_上一页"), "1");
        // Clearing a box also releases its registered key at once, while the window is still open.
        w.doubleClick(0);
        EXPECT_EQ(w.hotkeyText(0), "");
        EXPECT_FALSE(input.isRegistered(0, kGrave));
    });
}

TEST_F(Settings, AChapterRuleIsCountedAsItIsWrittenRefusedWhenBadAndThenFollowedByTheList) {
    writeDefaultHotkeys();
    start();
    dir.write("novel.txt",
              "序章 开始\r\n第一章 风起\r\n他翻到第三章：开头\r\n第二章 云涌\r\n番外 一\r\n正文\r\n");
    reader.onFileDropped(dir.file("novel.txt"));
    // The built-in rule also matches inside a line: "他翻到第三章：开头" yields a title that begins at the
    // match. The prologue and the extra chapter are not found. Titles keep their "\r" because the
    // lines end in "\r\n".
    const std::vector<std::string> builtIn = {"第一章 风起\r", "第三章：开头\r", "第二章 云涌\r"};
    ASSERT_EQ(app.state.ChapterTitles, builtIn);
    const std::string wide = NamedHeadingRules()[2].expression;
    open([&](FakeSettingsWindow& w) {
        EXPECT_EQ(w.chapterChoices(), (std::vector<std::string>{"默认", "行首", "行首及序章番外", "自定义"}));
        EXPECT_EQ(w.chapterChoice(), 0);
        EXPECT_EQ(w.chapterRule(), "");
        w.chooseTab(settingsTab::kOther);
        EXPECT_EQ(w.buttonText(), "保存设置");
        EXPECT_EQ(w.chapterRuleNote(), "当前小说中找到 3 个章节。");

        w.typeChapterRule("第(");
        EXPECT_EQ(w.chapterChoice(), 3); // "自定义"
        // rfind with position 0 tests only the beginning of the text. The reason that follows the
        // prefix is left open and printed on failure.
        EXPECT_EQ(w.chapterRuleNote().rfind("表达式无效：", 0), 0u) << w.chapterRuleNote();
        // Saving is refused whole: nothing is written, the window stays.
        w.setSizeIndex(3);
        w.clickButton();
        EXPECT_TRUE(w.open());
        ASSERT_EQ(host.messages().size(), 1u);
        EXPECT_EQ(host.messages()[0].text.rfind("章节规则无效，设置未保存：", 0), 0u);
        EXPECT_NE(get("字体", "字体大小"), "16");

        // This rule holds to the start of the line, so it loses the third chapter in mid-sentence
        // but gains the prologue and the extra one: 3 - 1 + 2 = 4.
        w.chooseChapterRule(2);
        EXPECT_EQ(w.chapterRule(), wide);
        EXPECT_EQ(w.chapterRuleNote(), "当前小说中找到 4 个章节。");
        w.typeChapterRule("第一章");
        EXPECT_EQ(w.chapterRuleNote(), "当前小说中找到 1 个章节。");
        w.typeChapterRule(wide); // typed, it is the named rule again
        EXPECT_EQ(w.chapterChoice(), 2);
        w.clickButton();
    });
    EXPECT_FALSE(window.open());
    EXPECT_EQ(get("其他", "章节规则"), wide);
    // The list is rebuilt by the save itself, with the book still open and not dropped again.
    EXPECT_EQ(app.state.ChapterTitles,
              (std::vector<std::string>{"序章 开始\r", "第一章 风起\r", "第二章 云涌\r", "番外 一\r"}));

    // Back to the built-in rule: the chapters are those of before.
    open([&](FakeSettingsWindow& w) {
        EXPECT_EQ(w.chapterChoice(), 2);
        w.chooseChapterRule(0);
        w.clickButton();
    });
    EXPECT_EQ(get("其他", "章节规则"), "");
    EXPECT_EQ(app.state.ChapterTitles, builtIn);
}

} // namespace
} // namespace tav
