/*
 * Plays mouse presses and typed answers to a reader and checks which page, menu or panel comes of
 * them. The fixture connects a Reader to a fake host and lays out a seven-page book at page 4.
 * Presses go through the Reader's canvas handlers, while most jump tests call the jump functions
 * directly. An answer or a menu choice has to be queued on the host before the call that asks for
 * it.
 */
#include "reader/Navigation.h"
#include "app/Reader.h"
#include "host/fake/FakeHost.h"
#include "tests/support/FakeBook.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace tav {

namespace {

struct NavigationFixture : ::testing::Test {
    // Each member here is built from the one above it: the host from the folder's path, the app
    // from the host, the reader from the app. Their order must stay.
    test::TempDir dir;
    FakeHost host{dir.path()};
    App app{host};
    Reader reader{app};

    NavigationFixture() {
        host.setEventSink(&reader);
        app.state.WindowHeight = 500;
        app.state.FontSize = 10;
        // With one line to a page, the page number is also the number of the line shown.
        test::LayOutChunks(app, {test::NumberedLines(1, 7)}, 1); // 7 pages
        app.state.CurrentPage = 4;
    }
};

} // namespace

// Both sides of each border are tried. From y 30 down, x 199 turns back and x 200 turns forward.
// Above that no page turns, and only the corner up to 29,29 opens the list. Turning forward from
// page 7 or back from page 1 stays put.
TEST_F(NavigationFixture, PressZonesTurnByWhereThePressWas) {
    struct Case {
        int x, y, from, to;
        bool listShown;
    } cases[] = {
        {200, 30, 4, 5, false}, {399, 499, 4, 5, false}, {199, 30, 4, 3, false},
        {0, 30, 4, 3, false},   {199, 29, 4, 4, false},  {30, 0, 4, 4, false},
        {29, 29, 4, 4, true},   {200, 30, 7, 7, false},  {199, 30, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " from " + std::to_string(c.from));
        app.state.CurrentPage = c.from;
        // Hidden again for each row, so that a visible list can only come from this press.
        host.setControlVisible(Control::ListSurface, false);
        const int drags = host.drags();
        reader.onCanvasLeftPress(c.x, c.y);
        EXPECT_EQ(host.drags(), drags + 1); // every press drags the window first
        EXPECT_EQ(app.state.CurrentPage, c.to);
        EXPECT_EQ(host.controlVisible(Control::ListSurface), c.listShown);
    }
}

TEST_F(NavigationFixture, APageTurnedByClickSwitchesTheListToChapters) {
    app.state.ListShowsHistory = true;
    reader.onCanvasLeftPress(199, 30);
    EXPECT_FALSE(app.state.ListShowsHistory);
}

TEST_F(NavigationFixture, NoBookTurnsNothingButStillHidesTheListAndDrags) {
    app.state = AppState{};
    // The reset above also dropped the fixture's window height, so it is set again.
    app.state.WindowHeight = 500;
    host.setControlVisible(Control::ListSurface, true);
    reader.onCanvasLeftPress(300, 300);
    EXPECT_FALSE(host.controlVisible(Control::ListSurface));
    EXPECT_EQ(host.drags(), 1);
    EXPECT_TRUE(host.fakeCanvas().calls().empty());
}

// WindowHeight keeps the 200 to return to, while the controls stand at 250 as they do when the
// list has raised them. A left press on the page brings both controls back to 200. A right press
// does so even at 5,5, where a left press would open the list.
TEST_F(NavigationFixture, ALowWindowRaisedByTheListComesBackOnPageClicks) {
    app.state.WindowHeight = 200;
    auto raise = [&] {
        host.setControlHeight(Control::MainWindow, 250);
        host.setControlHeight(Control::Canvas, 250);
    };
    raise();
    reader.onCanvasLeftPress(100, 10); // top band: stays raised
    EXPECT_EQ(host.controlHeight(Control::Canvas), 250);
    reader.onCanvasLeftPress(300, 40);
    EXPECT_EQ(host.controlHeight(Control::MainWindow), 200);
    EXPECT_EQ(host.controlHeight(Control::Canvas), 200);
    raise();
    reader.onCanvasRightPress(5, 5);
    EXPECT_EQ(host.controlHeight(Control::Canvas), 200);
}

TEST_F(NavigationFixture, RightPressPopsTheMenuAtTheMouseAndRunsTheChoice) {
    // Differs from the press at 10,10 on purpose: the menu must open at the mouse position, not at
    // the canvas coordinates of the press. The answer 6 is queued now because the chosen item asks
    // for a page at once.
    host.setMousePosition({640, 300});
    host.answerNextInput("6");
    host.chooseNextMenuItem(MenuItem::JumpToPage);
    reader.onCanvasRightPress(10, 10);
    EXPECT_EQ(host.menusShown(), (std::vector<Point>{{640, 300}}));
    EXPECT_EQ(app.state.CurrentPage, 6);
}

TEST_F(NavigationFixture, JumpToPageAsksWithTheProgressAndShowsTheNumber) {
    app.state.CurrentPage = 1;
    host.answerNextInput("5页");
    JumpToPage(app);
    ASSERT_EQ(host.inputBoxes().size(), 1u);
    EXPECT_EQ(host.inputBoxes()[0].title, "请输入欲跳至页数：");
    // Page 1 of 7 is 14.2857 percent, written with six significant digits.
    EXPECT_EQ(host.inputBoxes()[0].message, "当前页数：1\r\n最大页数：7\r\n阅读进度：14.2857%");
    EXPECT_EQ(host.inputBoxes()[0].initialText, "1");
    EXPECT_EQ(app.state.CurrentPage, 5);

    // None of these moves the page: 0 and 8 lie outside 1 to 7, abc has no leading number, and the
    // last one is a box closed without an answer. The 5页 above worked because reading stops behind
    // the digits.
    for (auto typed : {std::optional<std::string>("0"), std::optional<std::string>("8"),
                       std::optional<std::string>("abc"), std::optional<std::string>()}) {
        host.answerNextInput(typed);
        JumpToPage(app);
        EXPECT_EQ(app.state.CurrentPage, 5);
    }
}

TEST_F(NavigationFixture, JumpToRatioShowsThePageOfThePercentage) {
    struct Case {
        std::string typed;
        int page;
    } cases[] = {{"50", 3}, {"100", 7}, {"0", 7},           {"10", 7},
                 {"15", 1}, {"200", 1}, {"99999999999", 1}, {"-50", 1}};
    // The rows depend on their order, as a refused jump stays on the page of the row before. 50
    // percent of 7 is 3.5, cut to page 3. 0 and 10 percent give page 0, which is refused, so the 7
    // reached by 100 percent remains. 15 percent gives 1.05, so page 1, and the last three rows
    // fall outside the book and stay there.
    app.state.CurrentPage = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        host.answerNextInput(c.typed);
        JumpToRatio(app);
        EXPECT_EQ(app.state.CurrentPage, c.page);
    }
    EXPECT_EQ(host.inputBoxes()[0].title, "请输入欲跳至进度(%)：");
    // The box opens with the current progress: page 2 of 7, before the first jump.
    EXPECT_EQ(host.inputBoxes()[0].initialText, "28.5714");
}

// With no pages there is nothing to divide by, so the progress must read as a plain 0.
TEST(ProgressText, WithoutABookReadsPageZeroOfZero) {
    FakeHost host("/nonexistent");
    App app(host);
    EXPECT_EQ(ProgressText(app), "当前页数：0\r\n最大页数：0\r\n阅读进度：0%");
}

} // namespace tav
