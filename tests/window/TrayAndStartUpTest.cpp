/*
 * Runs the reader from start-up to closing against a fake host and checks what it asks of the tray
 * icon, the colour key and the edge poll. A test writes settings into the profile file before
 * loadMainWindow when start-up has to see them, then sends events to the reader and looks at the
 * recorded effects. Host, app and reader belong to one fixture, so a change made by an event shows
 * up in the fake's state and in app.state alike.
 */
#include "window/TrayIcon.h"

#include "app/Reader.h"
#include "host/fake/FakeHost.h"
#include "host/files/ProfileFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace tav {

namespace {

// A whole reader on the fake host: start-up, the events, shutdown.
struct WindowEffectsReader : ::testing::Test {
    // Declaration order matters here: the host needs the directory's path, the app the host and
    // the reader the app. Destruction runs the other way round.
    test::TempDir dir;
    FakeHost host{dir.path()};
    App app{host};
    Reader reader{app};
    FakeWindowEffects& effects = host.fakeEffects();

    WindowEffectsReader() { host.setEventSink(&reader); }

    void set(const char* key, const char* value) {
        WriteProfileString(dir.file("Ebook.ini"), "其他", std::string(key), std::string(value));
    }
    std::string get(const char* key) {
        return ReadProfileString(dir.file("Ebook.ini"), "其他", std::string(key));
    }
};

} // namespace

TEST_F(WindowEffectsReader, StartUpAtTheResetValuesKeysTheNearBlackPageAndShowsTheIcon) {
    set("自动更新", "假");
    host.loadMainWindow();
    ASSERT_FALSE(effects.colourKeys().empty());
    EXPECT_EQ(effects.colourKeys().front(), (FakeWindowEffects::ColourKey{0x40000, 255}));
    EXPECT_EQ(host.fakeCanvas().calls().front().colour, 0x40000u); // the welcome page on the key colour
    EXPECT_TRUE(effects.trayShown());
    EXPECT_EQ(effects.trayTip(), "Tavrelo");
    EXPECT_EQ(effects.pollPeriod(), 0); // edge hiding only when the setting says "真"
    EXPECT_TRUE(app.state.SeeThrough);

    reader.onCloseRequested();
    EXPECT_FALSE(effects.trayShown());
}

TEST_F(WindowEffectsReader, StartUpFollowsTheIconAndEdgeSettings) {
    set("隐藏图标", "真");
    set("贴边隐藏", "真");
    host.loadMainWindow();
    EXPECT_FALSE(effects.trayShown());
    EXPECT_EQ(effects.pollPeriod(), 100);
    EXPECT_EQ(app.state.EdgeHideWindows, std::vector<Control>{Control::MainWindow});

    // The poll is the reader's: a tick at the edge tucks the window.
    effects.placeWindow({0, 50, 400, 550});
    host.setMousePosition({800, 300});
    reader.onEdgePollTick();
    // The window is 400 wide and its left edge lands at -398, so a strip of 2 pixels stays on the
    // screen. The pointer at x 800 is well outside the window when the tick comes.
    EXPECT_EQ(effects.windowRect(Control::MainWindow).left, -398);
}

TEST_F(WindowEffectsReader, TrayClicksShowTheReaderAndOpenTheMenu) {
    host.loadMainWindow();
    host.setControlVisible(Control::MainWindow, false); // as the boss key leaves it
    // A double click must leave the hidden window hidden and open no menu; the single left click
    // below is what brings the window back.
    reader.onTrayEvent(tray::kDoubleClick);
    EXPECT_FALSE(host.controlVisible(Control::MainWindow));
    EXPECT_TRUE(host.menusShown().empty());
    reader.onTrayEvent(tray::kLeftClick);
    EXPECT_TRUE(host.controlVisible(Control::MainWindow));

    host.setMousePosition({1200, 790});
    host.chooseNextMenuItem(MenuItem::SeeThrough);
    reader.onTrayEvent(tray::kContextMenu);
    ASSERT_EQ(host.menusShown().size(), 1u);
    EXPECT_EQ(host.menusShown()[0], (Point{1200, 790}));
    EXPECT_FALSE(app.state.SeeThrough); // the menu's item runs: the dark page
}

TEST_F(WindowEffectsReader, IconCheckBoxRemovesAndRestoresTheIconAndStoresTheChoice) {
    host.loadMainWindow();
    SetTrayIconHidden(app, true);
    EXPECT_FALSE(effects.trayShown());
    EXPECT_EQ(get("隐藏图标"), "真");
    SetTrayIconHidden(app, false);
    EXPECT_TRUE(effects.trayShown());
    EXPECT_EQ(effects.trayTip(), "Tavrelo");
    EXPECT_EQ(get("隐藏图标"), "假");
}

} // namespace tav
