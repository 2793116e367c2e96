#include "tests/window/InputFixture.h"

#include "window/HotkeyEditing.h"

#include <filesystem>

namespace tav {

namespace {

struct Editing : test::InputFixture {
    Editing() {
        writeDefaultHotkeys();
        start();
        reader.onFileDropped(book("book.txt", 100));
        // The settings window is up: the reader is not the active window.
        host.activateMainWindow();
        host.deactivateMainWindow();
    }
    std::string section() const {
        // The [热键] section as it stands in the file (GBK), lines joined by "\n".
        const std::string text = GbkToUtf8(dir.read("Ebook.ini"));
        const std::string head = "[热键]";
        std::size_t at = text.find(head);
        if (at == std::string::npos)
            return {};
        std::string lines;
        for (std::size_t p = text.find("\r\n", at) + 2; p < text.size() && text[p] != '[';) {
            const std::size_t end = text.find("\r\n", p);
            lines += text.substr(p, end - p) + "\n";
            p = end + 2;
        }
        return lines;
    }
};

} // namespace

TEST_F(Editing, AltThenOneBindsAltOneWritesItAndShowsItsName) {
    // Every key pressed in the box is captured; the last one wins.
    EXPECT_EQ(CaptureHotkey(app, HotkeyAction::NextPage, 18, 4), "Alt键+Alt键");
    EXPECT_EQ(CaptureHotkey(app, HotkeyAction::NextPage, 'Q', 1), "Ctrl键+Q键");
    EXPECT_EQ(get("热键", "字符键_下一页"), "81");
    EXPECT_EQ(get("热键", "功能键_下一页"), "1");
    const HotkeyBinding& b = app.state.Input.binding(HotkeyAction::NextPage);
    EXPECT_EQ(std::make_pair(b.key, b.modifiers), std::make_pair(int('Q'), 1));
    // Not grabbed while the settings window is in front, so it can be typed again.
    EXPECT_FALSE(input.isRegistered(1, 'Q'));

    // Back in the reader the new combination works, once, and the old one is gone.
    host.activateMainWindow();
    EXPECT_TRUE(input.isRegistered(1, 'Q'));
    EXPECT_FALSE(input.isRegistered(kAlt, '2'));
    EXPECT_NE(id(HotkeyAction::NextPage), 0);
    input.press(1, 'Q');
    EXPECT_EQ(app.state.CurrentPage, 2);
}

TEST_F(Editing, ANewBossKeyIsLiveAtOnce) {
    EXPECT_EQ(CaptureHotkey(app, HotkeyAction::Boss, 123, 3), "Ctrl键Shift键+F12键");
    EXPECT_TRUE(input.isRegistered(3, 123));
    EXPECT_TRUE(input.wholeRunIds().contains(id(HotkeyAction::Boss)));
    EXPECT_FALSE(input.isRegistered(0, kGrave));
    input.press(3, 123);
    EXPECT_FALSE(mainShown());
    EXPECT_EQ(get("热键", "字符键_Boss"), "123");
    EXPECT_EQ(get("热键", "功能键_Boss"), "3");
}

TEST_F(Editing, ATakenCombinationIsStillShownAndWritten) {
    input.takeByAnotherProgram(kAlt, 'Z');
    EXPECT_EQ(CaptureHotkey(app, HotkeyAction::Boss, 'Z', kAlt), "Alt键+Z键");
    EXPECT_EQ(id(HotkeyAction::Boss), 0);
    EXPECT_EQ(get("热键", "字符键_Boss"), "90");
}

TEST_F(Editing, ClearingStopsAWindowHotkeyUntilTheNextActivation) {
    host.activateMainWindow();
    ClearHotkey(app, HotkeyAction::NextPage);
    EXPECT_FALSE(input.isRegistered(kAlt, '2'));
    EXPECT_EQ(get("热键", "字符键_下一页"), "50");
    host.deactivateMainWindow();
    host.activateMainWindow();
    EXPECT_TRUE(input.isRegistered(kAlt, '2'));
}

TEST_F(Editing, ResetWritesTheTwelveKeysInOrderAndAnnouncesIt) {
    std::filesystem::remove(ini());
    set("其他", "自动更新", "假");
    CaptureHotkey(app, HotkeyAction::Boss, 'B', 1);
    std::filesystem::remove(ini());
    const std::size_t messages = host.messages().size();

    ResetHotkeys(app);

    EXPECT_EQ(section(), "字符键_Boss=192\n字符键_上一页=49\n字符键_下一页=50\n字符键_透明=51\n"
                         "字符键_增加书签=52\n字符键_历史书签=53\n功能键_Boss=0\n功能键_上一页=4\n"
                         "功能键_下一页=4\n功能键_透明=4\n功能键_增加书签=4\n功能键_历史书签=4\n");
    ASSERT_EQ(host.messages().size(), messages + 1);
    const FakeHost::Message& m = host.messages().back();
    EXPECT_EQ(m.text, "已重置所有热键!");
    EXPECT_EQ(m.style, msgbox::kOk);
    EXPECT_EQ(m.title, "");
    EXPECT_FALSE(m.onTopWhileShown);
    EXPECT_TRUE(host.alwaysOnTop());

    // The boss key is live at once, the others with the reader's next activation.
    EXPECT_TRUE(input.isRegistered(0, kGrave));
    EXPECT_FALSE(input.isRegistered(1, 'B'));
    EXPECT_FALSE(input.isRegistered(kAlt, '1'));
    host.activateMainWindow();
    for (int key = '1'; key <= '5'; ++key)
        EXPECT_TRUE(input.isRegistered(kAlt, key)) << char(key);
    EXPECT_EQ(input.registered().size(), 6u);
}

} // namespace tav
