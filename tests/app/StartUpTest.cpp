/*
 * Drives the reader on a fake host from start-up to shut-down and checks what it leaves in its
 * state, on the screen and on disk. A test first prepares the temporary directory and the host,
 * then loads the main window, which carries start-up through before it returns. Settings go from
 * the profile file into the app state and on to the sizes of the controls; a close writes the
 * history back.
 */
#include "app/Lifecycle.h"
#include "app/Reader.h"
#include "book/epub/UnpackDirectory.h"
#include "host/fake/FakeHost.h"
#include "host/files/FileOps.h"
#include "host/files/ProfileFile.h"
#include "host/text/GbkCodec.h"
#include "pages/LinesPerPage.h"
#include "reader/OpenBook.h"
#include "state/Settings.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace tav {

namespace {

// The members are built from top to bottom, each from the one above it, and destroyed in the
// opposite order, so the directory outlasts the reader. Building the reader reads no settings yet:
// tests still write the file afterwards and expect start() to see it.
struct StartUpFixture : ::testing::Test {
    test::TempDir dir;
    FakeHost host{dir.path()};
    App app{host};
    Reader reader{app};

    StartUpFixture() { host.setEventSink(&reader); }

    std::string ini() const { return dir.file("Ebook.ini"); }
    // The first value written also creates the file, and a start that finds the file does no reset
    // and shows no message.
    void set(const char* section, const char* key, const std::string& value) {
        WriteProfileString(ini(), std::string(section), std::string(key), value);
    }
    std::string get(const char* section, const char* key) {
        return ReadProfileString(ini(), std::string(section), std::string(key));
    }
    void start() { host.loadMainWindow(); }
};

} // namespace

// With no settings file, start-up writes the reset values. Font size and window width are expected
// as empty texts, so the sizes checked here come from the design and not from stored numbers.
TEST_F(StartUpFixture, FirstRunUsesTheDesignAndWritesTheResetValues) {
    start();
    const AppState& s = app.state;
    EXPECT_TRUE(reader.running());
    EXPECT_EQ(std::make_pair(s.WindowWidth, s.WindowHeight), std::make_pair(400, 500));
    EXPECT_EQ(host.controlHeight(Control::Canvas), 500);
    EXPECT_EQ(s.FontSize, 10);
    EXPECT_EQ(s.FontName, "宋体");
    EXPECT_EQ(s.FontColour, 0u);
    EXPECT_EQ(s.BackColour, 0x40000u);
    EXPECT_EQ(host.fakeCanvas().backColour(), 0x40000u);
    EXPECT_TRUE(s.ShowTitleBar);
    EXPECT_EQ(s.LinesPerPage, 21); // (500 - 32) / (10 * 96 / 72 * 1.6) = 21.94
    EXPECT_EQ(s.Opacity, 255);
    EXPECT_TRUE(s.ListShowsHistory);
    EXPECT_FALSE(s.AutoOpenLast);
    EXPECT_TRUE(host.guardHeld());
    EXPECT_EQ(host.guardName(), "myappname_Tavrelo");

    // The user is told, with the window off the top while the box is up.
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(host.messages()[0].text, "已重置所有设置，字体窗口大小重启后生效!");
    EXPECT_EQ(host.messages()[0].style, 0);
    EXPECT_EQ(host.messages()[0].title, "");
    EXPECT_FALSE(host.messages()[0].onTopWhileShown);
    EXPECT_TRUE(host.alwaysOnTop());

    struct Expect {
        const char *section, *key;
        std::string value;
    } written[] = {
        {"字体", "字体大小", ""},   {"窗口", "窗口宽度", ""},   {"热键", "RJ_鼠标中键", "519"},
        {"其他", "标题栏", "真"},   {"其他", "贴边隐藏", "真"}, {"其他", "自动更新", "真"},
        {"其他", "隐藏图标", "假"},
    };
    for (const Expect& e : written) {
        SCOPED_TRACE(e.key);
        EXPECT_EQ(get(e.section, e.key), e.value);
    }
    // The hotkeys a reset gives, written and bound at once (the boss key for
    // the whole run, the page keys while the window is active), and edge
    // hiding on, as the file now says.
    const struct {
        const char* name;
        int key, modifiers;
    } hotkeys[] = {{"Boss", 192, 0}, {"上一页", 49, 4},   {"下一页", 50, 4},
                   {"透明", 51, 4},  {"增加书签", 52, 4}, {"历史书签", 53, 4}};
    EXPECT_TRUE(host.fakeInput().isRegistered(0, 192));
    host.activateMainWindow();
    for (const auto& h : hotkeys) {
        SCOPED_TRACE(h.name);
        // A hotkey takes two entries in the file, one for the key and one for its modifiers: 上一页
        // has 49 under 字符键_上一页 and 4 under 功能键_上一页.
        EXPECT_EQ(get("热键", ("字符键_" + std::string(h.name)).c_str()), std::to_string(h.key));
        EXPECT_EQ(get("热键", ("功能键_" + std::string(h.name)).c_str()), std::to_string(h.modifiers));
        EXPECT_TRUE(host.fakeInput().isRegistered(h.modifiers, h.key));
    }
    // Edge hiding depends on a regular poll, so the running period and the main window in the list
    // show that the written setting is in force without a restart.
    EXPECT_EQ(host.fakeEffects().pollPeriod(), 100);
    EXPECT_EQ(app.state.EdgeHideWindows, std::vector<Control>{Control::MainWindow});

    // The raw bytes are searched because get() returns decoded text and could not show that the
    // file itself is stored in GBK.
    const std::string bytes = dir.read("Ebook.ini");
    EXPECT_NE(bytes.find(Utf8ToGbkText("标题栏=真")), std::string::npos);
    EXPECT_EQ(bytes.find(Utf8ToGbkText("自定义底色")), std::string::npos); // the reset leaves it alone
}

// The first start leaves the settings file behind, and a second host on the same directory finds
// it. That host is not told of another instance, so the first reader, still alive, does not stop
// it.
TEST_F(StartUpFixture, SecondRunReadsTheFileAndSaysNothing) {
    start();
    FakeHost again(dir.path());
    App app2(again);
    Reader reader2(app2);
    again.setEventSink(&reader2);
    again.loadMainWindow();
    EXPECT_TRUE(again.messages().empty());
    EXPECT_TRUE(app2.state.ShowTitleBar);
}

// Each case has its own directory, so no value leaks into the next one. The case named "empty
// file" still holds an unrelated key, because a missing file would bring on the reset and its
// message.
TEST_F(StartUpFixture, SettingsAreReadWithTheirOwnRules) {
    struct Case {
        const char* name;
        std::vector<std::tuple<const char*, const char*, std::string>> values;
        // Fractions of a font size are dropped (12.9 gives 12), sizes above 200 become 200 and -3
        // gives 10. Lines follow from the size: 12 points take 12 * 96 / 72 * 1.6 = 25.6 pixels,
        // and (500 - 32) / 25.6 = 18.28 gives 18. Without the title bar, 10 points give 500 /
        // 21.33 = 23.4, so 23.
        int width, height, fontSize, linesPerPage;
        // Font colour 0 brings the background 0x40000 even where the file asks for 255; with font
        // colour 65280 the stored 255 is used.
        Colour back;
        bool titleBar, autoOpen;
        // Cases that leave this out expect 500 - 50 = 450. A height of 250 gives 200, but 249
        // gives 220, only 29 pixels short, so the two cases stand on both sides of a limit.
        int listHeight = 450; // the list panel runs down the page, 50 pixels short
    } cases[] = {
        // clang-format off
        {"empty file", {{"其他", "x", "1"}}, 400, 500, 10, 21, 0x40000, true, false},
        {"title bar off", {{"其他", "标题栏", "假"}}, 400, 500, 10, 23, 0x40000, false, false},
        {"title bar on", {{"其他", "标题栏", "真"}}, 400, 500, 10, 21, 0x40000, true, false},
        {"title bar other", {{"其他", "标题栏", "no"}}, 400, 500, 10, 21, 0x40000, true, false},
        {"fraction", {{"字体", "字体大小", "12.9"}}, 400, 500, 12, 18, 0x40000, true, false},
        {"black text forces the key", {{"字体", "字体颜色", "0"}, {"字体", "自定义底色", "255"}}, 400, 500, 10, 21, 0x40000, true, false},
        {"coloured text keeps its page", {{"字体", "字体颜色", "65280"}, {"字体", "自定义底色", "255"}}, 400, 500, 10, 21, 255, true, false},
        {"non-numeric size", {{"窗口", "窗口宽度", "wide"}, {"窗口", "窗口高度", "tall"}}, 400, 500, 10, 21, 0x40000, true, false},
        {"size", {{"窗口", "窗口宽度", "300"}, {"窗口", "窗口高度", "249"}}, 300, 249, 10, 10, 0x40000, true, false, 220},
        {"height 250", {{"窗口", "窗口高度", "250"}}, 400, 250, 10, 10, 0x40000, true, false, 200},
        {"auto open", {{"其他", "自动打开", "真"}}, 400, 500, 10, 21, 0x40000, true, true},
        {"auto open other", {{"其他", "自动打开", "1"}}, 400, 500, 10, 21, 0x40000, true, false},
        // Sizes the reader cannot honour fall back to usable ones.
        {"huge font", {{"字体", "字体大小", "49152"}}, 400, 500, 200, 1, 0x40000, true, false},
        {"large font", {{"字体", "字体大小", "999"}}, 400, 500, 200, 1, 0x40000, true, false},
        {"largest font", {{"字体", "字体大小", "200"}}, 400, 500, 200, 1, 0x40000, true, false},
        {"negative font", {{"字体", "字体大小", "-3"}}, 400, 500, 10, 21, 0x40000, true, false},
        {"negative size", {{"窗口", "窗口宽度", "-5"}, {"窗口", "窗口高度", "-5"}}, 400, 500, 10, 21, 0x40000, true, false},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir caseDir;
        for (const auto& [section, key, value] : c.values)
            WriteProfileString(caseDir.file("Ebook.ini"), std::string(section), std::string(key), value);
        FakeHost h(caseDir.path());
        App a(h);
        Reader r(a);
        h.setEventSink(&r);
        h.loadMainWindow();
        const AppState& s = a.state;
        EXPECT_EQ(s.WindowWidth, c.width);
        EXPECT_EQ(s.WindowHeight, c.height);
        EXPECT_EQ(h.controlWidth(Control::MainWindow), c.width);
        EXPECT_EQ(h.controlHeight(Control::Canvas), c.height);
        EXPECT_EQ(s.FontSize, c.fontSize);
        EXPECT_EQ(s.LinesPerPage, c.linesPerPage);
        EXPECT_EQ(s.BackColour, c.back);
        EXPECT_EQ(s.ShowTitleBar, c.titleBar);
        EXPECT_EQ(s.AutoOpenLast, c.autoOpen);
        EXPECT_EQ(h.controlHeight(Control::ListSurface), c.listHeight);
        EXPECT_EQ(h.controlHeight(Control::ListBar), c.listHeight);
        EXPECT_TRUE(h.messages().empty()); // the file exists: no reset
    }
}

// A window size from the file is kept within the screen the window opens on
// and never made smaller than page sizing allows, where a book still reads;
// the file keeps what the user wrote.
TEST_F(StartUpFixture, WindowSizesAreKeptWithinTheScreenAndAReadablePage) {
    // Zero and negative numbers give the design size, small ones such as 10 and 99 rise to 100,
    // and large ones stop at the screen. A number too long for an int, such as 99999999999, must
    // still count as large and not wrap round to a small or negative one.
    const struct Case {
        const char *width, *height;
        int expectedWidth, expectedHeight;
        // The screen is given by its edges, not its size: {1280, 0, 2304, 768} is 2304 - 1280 =
        // 1024 wide and 768 high.
        ScreenRect screen{0, 0, 1280, 800};
    } cases[] = {
        {"0", "0", 400, 500},
        {"-1", "-100", 400, 500},
        {"10", "10", 100, 100},
        {"50", "50", 100, 100},
        {"99", "99", 100, 100},
        {"100", "100", 100, 100},
        {"640", "480", 640, 480},
        {"1280", "800", 1280, 800},
        {"1281", "801", 1280, 800},
        {"32767", "32767", 1280, 800},
        {"16777216", "100000", 1280, 800},
        {"2147483647", "2147483647", 1280, 800},
        {"99999999999", "99999999999999999999999", 1280, 800},
        {"0", "0", 320, 240, {0, 0, 320, 240}},            // a screen smaller than the design
        {"3000", "3000", 1024, 768, {1280, 0, 2304, 768}}, // the window's screen is the second one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        test::TempDir caseDir;
        const std::string file = caseDir.file("Ebook.ini");
        WriteProfileString(file, "窗口", "窗口宽度", c.width);
        WriteProfileString(file, "窗口", "窗口高度", c.height);
        caseDir.write("book.txt", "第一章\r\n正文");
        FakeHost h(caseDir.path());
        // Start-up limits the window by this screen, so it has to be set before the window is
        // loaded.
        h.setMainScreen(c.screen);
        App a(h);
        Reader r(a);
        h.setEventSink(&r);
        h.loadMainWindow();
        EXPECT_EQ(a.state.WindowWidth, c.expectedWidth);
        EXPECT_EQ(a.state.WindowHeight, c.expectedHeight);
        EXPECT_EQ(h.controlWidth(Control::MainWindow), c.expectedWidth);
        EXPECT_EQ(h.controlHeight(Control::Canvas), c.expectedHeight);
        EXPECT_EQ(ReadProfileString(file, "窗口", "窗口宽度"), c.width);
        EXPECT_EQ(ReadProfileString(file, "窗口", "窗口高度"), c.height);

        r.onFileDropped(caseDir.file("book.txt"));
        EXPECT_TRUE(h.messages().empty());
        EXPECT_GE(a.state.PageCount, 1);
        EXPECT_EQ(a.state.CurrentPage, 1);
    }
}

// A line takes font size * 96 / 72 * factor pixels, and the count is rounded down. At a height of
// 120 the title bar costs nothing, at 121 it costs 32 pixels, so the taller window holds fewer
// lines. Font size 0 must give 0 lines and not a division by zero.
TEST(LinesPerPage, FollowsTheStatusLineAndTheLowWindowRule) {
    struct Case {
        int height, fontSize;
        bool titleBar;
        double factor;
        int expected;
    } cases[] = {
        {500, 10, true, 1.6, 21}, {500, 10, false, 1.6, 23}, {120, 10, true, 1.6, 5}, // 120 / 21.33
        {121, 10, true, 1.6, 4},                                                      // (121 - 32) / 21.33
        {500, 12, true, 1.5, 19}, {500, 0, true, 1.6, 0},    {10, 72, false, 1.6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + "/" + std::to_string(c.fontSize));
        EXPECT_EQ(ComputeLinesPerPage(c.height, c.height, c.fontSize, c.titleBar, c.factor), c.expected);
    }
}

// The check for another reader has to come before the settings are touched. Otherwise the missing
// file would bring on the reset, and this start would write into the directory of the running
// reader.
TEST_F(StartUpFixture, ASecondReaderSaysSoAndEnds) {
    host.setOtherInstanceRunning(true);
    start();
    EXPECT_FALSE(reader.running());
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(host.messages()[0].text, "程序已经运行,请勿重复打开!");
    EXPECT_EQ(host.messages()[0].style, 0);
    EXPECT_TRUE(host.programEnded());
    EXPECT_EQ(host.exitCode(), 0);
    EXPECT_FALSE(FileExists(ini())); // it touched nothing
    EXPECT_FALSE(host.shownAt());    // and no empty window flashed up behind the message
}

TEST_F(StartUpFixture, TheWindowAppearsOnlyWithItsSizeAndItsFirstPage) {
    set("窗口", "窗口宽度", "300");
    set("窗口", "窗口高度", "260");
    start();
    // shownAt() keeps what was true at the moment the window was shown, so a size set or a page
    // drawn later does not count.
    ASSERT_TRUE(host.shownAt());
    EXPECT_EQ(host.shownAt()->width, 300);
    EXPECT_EQ(host.shownAt()->height, 260);
    EXPECT_GT(host.shownAt()->canvasCalls, 0); // the welcome page is already drawn
}

TEST_F(StartUpFixture, ShutdownReleasesTheGuardAndDestroysTheWindowOnce) {
    start();
    ASSERT_TRUE(host.windowAlive());
    reader.onCloseRequested();
    EXPECT_FALSE(host.guardHeld());
    EXPECT_FALSE(host.windowAlive());
    // The window is already gone, so this call must do nothing; destroying it again would raise
    // the count to 2.
    reader.onCloseRequested(); // a signal arriving after the menu's quit
    EXPECT_EQ(host.destroys(), 1);
}

TEST_F(StartUpFixture, ACloseDuringTheFirstRunMessageKeepsTheHistory) {
    const std::string history = "a|:|/a.txt\r\n...5%|:|A 1-1 0:0:0\r\n";
    dir.write("Bookmark.lst", history);
    // The close arrives inside start(), while the message is up. A save of a history not yet
    // loaded would empty the file, which is why its bytes are compared afterwards.
    host.whileMessageShows([&] { reader.onCloseRequested(); }); // Ctrl+C, logout
    start();
    EXPECT_EQ(host.destroys(), 1); // the program ends once start-up is done
    EXPECT_EQ(dir.read("Bookmark.lst"), history);
}

TEST_F(StartUpFixture, ACloseDuringTheSecondReadersMessageWritesNothing) {
    const std::string history = "a|:|/a.txt\r\n...5%|:|A 1-1 0:0:0\r\n";
    dir.write("Bookmark.lst", history);
    host.setOtherInstanceRunning(true);
    host.whileMessageShows([&] { reader.onCloseRequested(); });
    start();
    EXPECT_TRUE(host.programEnded());
    // This start ends without a main window to take down, unlike the close during the first-run
    // message, where the count is 1.
    EXPECT_EQ(host.destroys(), 0);
    EXPECT_EQ(dir.read("Bookmark.lst"), history);
}

TEST_F(StartUpFixture, AHistoryLineWithNulOrEndOfFileBytesCostsNoOtherRecord) {
    const std::string pairs[] = {Utf8ToGbkText("甲|:|/书/甲.txt\r\n...10%|:|A 1-1 0:0:0\r\n"),
                                 Utf8ToGbkText("乙|:|/书/乙.txt\r\n...20%|:|M 1-2 0:0:0\r\n"),
                                 Utf8ToGbkText("丙|:|/书/丙.txt\r\n...30%|:|A 1-3 0:0:0\r\n")};
    for (const std::string& damage : {std::string("x\0y", 3), std::string("x\x1Ay"), std::string("\0\x1A")}) {
        SCOPED_TRACE(damage.size());
        dir.write("Bookmark.lst", pairs[0] + damage + "\r\n" + pairs[1] + pairs[2]);
        FakeHost h(dir.path());
        App a(h);
        Reader r(a);
        h.setEventSink(&r);
        h.loadMainWindow();
        // The records are counted by line: three pairs make six, and the line put in after the
        // first pair is the seventh.
        EXPECT_EQ(a.state.HistoryRecords.size(), 7u);
        r.onCloseRequested();
        const std::string kept = dir.read("Bookmark.lst");
        // A pair is searched for as one string, so its two lines must still follow each other. A
        // shift by one line would join a title to another book's position.
        for (const std::string& pair : pairs)
            EXPECT_NE(kept.find(pair), std::string::npos) << pair;
        // The damaged line itself is written back as it was.
        EXPECT_NE(kept.find(damage + "\r\n"), std::string::npos);
    }
}

// A reader killed while it unpacked "Bookmark.lst.epub" once left a directory
// where the history belongs, and every later save failed.
TEST_F(StartUpFixture, AnUnpackDirectoryLeftByAKillMakesWayForTheHistory) {
    // The directory bears the name of the history file, so no file can be written there while it
    // stands.
    std::filesystem::create_directories(dir.file("Bookmark.lst/OEBPS"));
    dir.write("Bookmark.lst/" + std::string(kUnpackMarker), "");
    dir.write("Bookmark.lst/OEBPS/toc.ncx", "<ncx/>");
    start();
    const std::string book = dir.file("a.txt");
    dir.write("a.txt", "text\r\n");
    // Opening a book gives the history a record to save on closing. Reading it back as a file then
    // proves that the directory is gone.
    OpenDroppedBook(app, book);
    reader.onCloseRequested();
    EXPECT_EQ(dir.read("Bookmark.lst").substr(0, 5), "a|:|/");
}

// The reset is called directly, without a start, on a file that already has values: it empties the
// font size 14 but does not write the background or the auto-open switch.
TEST_F(StartUpFixture, ResetLeavesBackgroundAutoOpenAndHotkeysAlone) {
    set("字体", "自定义底色", "255");
    set("其他", "自动打开", "真");
    set("热键", "字符键_Boss", "192");
    set("字体", "字体大小", "14");
    WriteDefaultSettings(app);
    EXPECT_EQ(get("字体", "自定义底色"), "255");
    EXPECT_EQ(get("其他", "自动打开"), "真");
    EXPECT_EQ(get("热键", "字符键_Boss"), "192");
    EXPECT_EQ(get("字体", "字体大小"), "");
    EXPECT_EQ(host.onTopHistory(), (std::vector<bool>{false, true}));
}

// The two functions are not opposites: an empty text is not on, and "false" is not off. Other
// texts can so fall back to a setting's own default, as the title bar stays on for "no" and
// automatic opening off for "1".
TEST(SettingSwitches, CompareTheWholeTextByteForByte) {
    EXPECT_TRUE(SettingOn("真"));
    EXPECT_FALSE(SettingOn("真 "));
    EXPECT_FALSE(SettingOn(""));
    EXPECT_TRUE(SettingOff("假"));
    EXPECT_FALSE(SettingOff("真"));
    EXPECT_FALSE(SettingOff("false"));
}

} // namespace tav
