// What later starts of the program hand the running reader: a book from a
// second start, and the commands of "tavrelo --boss" and the like.
#include "app/Reader.h"
#include "host/fake/FakeHost.h"
#include "host/files/ProfileFile.h"
#include "tests/support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace tav {

namespace {

struct HandOverFixture : ::testing::Test {
    test::TempDir dir;
    FakeHost host{dir.path()};
    App app{host};
    std::unique_ptr<Reader> reader;

    HandOverFixture() {
        // A settings file, so no first-run message comes up.
        WriteProfileString(dir.file("Ebook.ini"), "其他", "自动更新", "假");
        dir.write("a.txt", std::string(3000, 'a') + "\r\n" + std::string(3000, 'b'));
    }
    void start(const std::string& book = {}) {
        reader = std::make_unique<Reader>(app, book);
        host.setEventSink(reader.get());
        host.loadMainWindow();
    }
    bool shown() const { return host.controlVisible(Control::MainWindow); }
};

} // namespace

TEST_F(HandOverFixture, ASecondStartHandsItsBookOverAndEndsQuietly) {
    host.setOtherInstanceRunning(true);
    start(dir.file("a.txt"));
    EXPECT_FALSE(reader->running());
    EXPECT_EQ(host.handedOver(), std::vector<std::string>{dir.file("a.txt")});
    EXPECT_TRUE(host.messages().empty());
    EXPECT_TRUE(host.programEnded());
    EXPECT_EQ(host.exitCode(), 0);
}

TEST_F(HandOverFixture, ABookTheRunningReaderDidNotTakeGetsTheUsualMessage) {
    host.setOtherInstanceRunning(true);
    host.setHandOverTaken(false);
    start(dir.file("a.txt"));
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(host.messages()[0].text, "程序已经运行,请勿重复打开!");
    EXPECT_EQ(host.exitCode(), 0);
}

TEST_F(HandOverFixture, ASecondStartWithoutABookHandsNothingOver) {
    host.setOtherInstanceRunning(true);
    start();
    EXPECT_TRUE(host.handedOver().empty());
    EXPECT_EQ(host.messages().size(), 1u);
}

TEST_F(HandOverFixture, TheBookHandedOverOpensAndBringsTheReaderBack) {
    start();
    reader->onRemoteCommand(RemoteCommand::Hide);
    ASSERT_FALSE(shown());
    host.setControlVisible(Control::ListSurface, true);
    reader->onBookHandedOver(dir.file("a.txt"));
    EXPECT_TRUE(shown());
    EXPECT_EQ(app.state.LoadedBookPath, dir.file("a.txt"));
    EXPECT_EQ(app.state.CurrentPage, 1);
    EXPECT_FALSE(host.controlVisible(Control::ListSurface)); // as for a dropped book
}

// The command takes the boss mouse button's way: the list goes every time, and
// within half a second of a toggle the reader does not toggle back.
TEST_F(HandOverFixture, TheBossCommandKeepsTheHalfSecondBetweenToggles) {
    start();
    host.advance(600);
    reader->onRemoteCommand(RemoteCommand::Boss);
    EXPECT_FALSE(shown());
    host.advance(300);
    host.setControlVisible(Control::ListSurface, true);
    reader->onRemoteCommand(RemoteCommand::Boss);
    EXPECT_FALSE(shown());
    EXPECT_FALSE(host.controlVisible(Control::ListSurface));
    host.advance(300);
    reader->onRemoteCommand(RemoteCommand::Boss);
    EXPECT_TRUE(shown());
}

TEST_F(HandOverFixture, PagesTurnWithinTheBook) {
    start(dir.file("a.txt"));
    ASSERT_GT(app.state.PageCount, 1);
    reader->onRemoteCommand(RemoteCommand::PreviousPage); // page 1 has none before it
    EXPECT_EQ(app.state.CurrentPage, 1);
    reader->onRemoteCommand(RemoteCommand::NextPage);
    EXPECT_EQ(app.state.CurrentPage, 2);
    reader->onRemoteCommand(RemoteCommand::PreviousPage);
    EXPECT_EQ(app.state.CurrentPage, 1);
}

// A command that arrives while start-up waits in a message box is carried out
// once start-up is done, after the book of the command line.
TEST_F(HandOverFixture, WhatArrivesDuringStartUpWaitsForItsEnd) {
    std::remove(dir.file("Ebook.ini").c_str()); // the first run's message
    host.whileMessageShows([&] {
        reader->onRemoteCommand(RemoteCommand::NextPage);
        reader->onRemoteCommand(RemoteCommand::Hide);
        EXPECT_TRUE(host.handedOver().empty());
    });
    start(dir.file("a.txt"));
    EXPECT_EQ(app.state.CurrentPage, 2);
    EXPECT_FALSE(shown());
}

TEST_F(HandOverFixture, NothingRunsAfterTheShutdown) {
    start(dir.file("a.txt"));
    reader->onCloseRequested();
    reader->onRemoteCommand(RemoteCommand::NextPage);
    reader->onBookHandedOver(dir.file("a.txt"));
    EXPECT_EQ(app.state.CurrentPage, 1);
    EXPECT_FALSE(host.windowAlive());
}

// A reader tucked away at the screen edge is its 2-pixel strip: every way of
// asking to see it brings the whole window back at the edge, where it stays
// until the pointer has been over it; then edge hiding goes on.
TEST_F(HandOverFixture, EveryWayOfShowingBringsATuckedReaderBackWhole) {
    const struct Case {
        const char* name;
        std::function<void(HandOverFixture&)> show;
    } cases[] = {
        {"tavrelo --show", [](HandOverFixture& f) { f.reader->onRemoteCommand(RemoteCommand::Show); }},
        {"the tray icon's left click", [](HandOverFixture& f) { f.reader->onTrayEvent(1); }},
        {"a book from a second start",
         [](HandOverFixture& f) { f.reader->onBookHandedOver(f.dir.file("a.txt")); }},
        {"the boss key, hiding and showing",
         [](HandOverFixture& f) {
             f.host.fakeInput().press(0, 192);
             EXPECT_FALSE(f.shown());
             f.host.fakeInput().press(0, 192);
         }},
        {"tavrelo --boss, hiding and showing",
         [](HandOverFixture& f) {
             f.reader->onRemoteCommand(RemoteCommand::Boss);
             f.host.advance(1000);
             f.reader->onRemoteCommand(RemoteCommand::Boss);
         }},
    };
    WriteProfileString(dir.file("Ebook.ini"), "其他", "贴边隐藏", "真");
    WriteProfileString(dir.file("Ebook.ini"), "热键", "字符键_Boss", "192");
    start();
    FakeWindowEffects& effects = host.fakeEffects();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        effects.placeWindow({0, 80, 400, 580});
        host.setMousePosition({900, 300});
        host.advance(1000);
        reader->onEdgePollTick();
        ASSERT_EQ(effects.windowRect(Control::MainWindow), (ScreenRect{-398, 80, 2, 580}));

        c.show(*this);
        EXPECT_TRUE(shown());
        EXPECT_EQ(effects.windowRect(Control::MainWindow), (ScreenRect{0, 80, 400, 580}));
        reader->onEdgePollTick(); // the pointer is still away
        reader->onEdgePollTick();
        EXPECT_EQ(effects.windowRect(Control::MainWindow), (ScreenRect{0, 80, 400, 580}));

        host.setMousePosition({200, 300});
        reader->onEdgePollTick();
        host.setMousePosition({900, 300});
        reader->onEdgePollTick();
        EXPECT_EQ(effects.windowRect(Control::MainWindow), (ScreenRect{-398, 80, 2, 580}));
    }
    // A reader that is not tucked stays where it is.
    effects.placeWindow({300, 80, 700, 580});
    reader->onRemoteCommand(RemoteCommand::Show);
    EXPECT_EQ(effects.windowRect(Control::MainWindow), (ScreenRect{300, 80, 700, 580}));
}

} // namespace tav
