#include "window/EdgeHiding.h"

#include "host/fake/FakeHost.h"
#include "host/files/ProfileFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace tav {

namespace {

struct MoveCase {
    const char* name;
    ScreenRect window;
    Point cursor;
    std::optional<Point> to;
};

// A 400 x 500 window; tucked left it sits at 2 - 400 = -398, tucked up at -498.
constexpr MoveCase kMoves[] = {
    {"left edge, pointer away: tucks left", {0, 100, 400, 600}, {600, 300}, Point{-398, 100}},
    {"partly beyond the left edge: tucks too", {-50, 100, 350, 600}, {600, 300}, Point{-398, 100}},
    {"top edge, pointer away: tucks up", {100, 0, 500, 500}, {600, 300}, Point{100, -498}},
    {"corner: the left edge wins", {0, 0, 400, 500}, {600, 300}, Point{-398, 0}},
    {"pointer on column 0: waits", {0, 100, 400, 600}, {0, 300}, std::nullopt},
    {"pointer on row 0 at the top edge: waits", {100, 0, 500, 500}, {300, 0}, std::nullopt},
    {"pointer inside, not tucked: stays", {0, 100, 400, 600}, {200, 300}, std::nullopt},
    {"window at 5,5: never moves", {5, 5, 405, 505}, {600, 300}, std::nullopt},
    {"window at 5,5, pointer inside: never moves", {5, 5, 405, 505}, {200, 200}, std::nullopt},
    {"tucked left, pointer on its columns: comes back", {-398, 100, 2, 600}, {1, 300}, Point{0, 100}},
    {"tucked left, pointer away: stays tucked", {-398, 100, 2, 600}, {600, 300}, std::nullopt},
    {"tucked left, pointer on its top row: outside, stays", {-398, 100, 2, 600}, {1, 100}, std::nullopt},
    {"tucked up, pointer on its rows: comes back", {100, -498, 500, 2}, {300, 1}, Point{100, 0}},
    {"tucked in the corner, pointer on it: comes back left first", {-398, 0, 2, 500}, {1, 200}, Point{0, 0}},
};

} // namespace

TEST(EdgeHideMove, FollowsTheWindowAndThePointer) {
    for (const MoveCase& c : kMoves) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EdgeHideMove(c.window, c.cursor), c.to);
    }
}

struct EdgeHidingFixture : ::testing::Test {
    test::TempDir dir;
    FakeHost host{dir.path()};
    App app{host};
    FakeWindowEffects& effects = host.fakeEffects();

    std::string setting() { return ReadProfileString(dir.file("Ebook.ini"), "其他", "贴边隐藏"); }
};

TEST_F(EdgeHidingFixture, PollTucksAWindowAtTheEdgeAndBringsItBack) {
    StartEdgeHiding(app, Control::MainWindow);
    EXPECT_EQ(effects.pollPeriod(), 100);

    effects.placeWindow({0, 80, 400, 580});
    host.setMousePosition({700, 300});
    EdgeHidePoll(app);
    EXPECT_EQ(effects.windowRect(Control::MainWindow), (ScreenRect{-398, 80, 2, 580}));
    EdgeHidePoll(app); // tucked already: no second move
    EXPECT_EQ(effects.moves().size(), 1u);

    host.setMousePosition({1, 300});
    EdgeHidePoll(app);
    EXPECT_EQ(effects.windowRect(Control::MainWindow), (ScreenRect{0, 80, 400, 580}));
}

// Where the pointer's position goes stale (it left for a Wayland window or
// another screen, and the position still lies inside), the pointer crossing
// the window's edge decides.
TEST_F(EdgeHidingFixture, TheLastCrossingDecidesOverAStalePosition) {
    StartEdgeHiding(app, Control::MainWindow);
    effects.placeWindow({0, 80, 400, 580});
    host.setMousePosition({200, 300}); // where the pointer was last seen
    effects.setPointerOver(false);
    EdgeHidePoll(app);
    EXPECT_EQ(effects.windowRect(Control::MainWindow), (ScreenRect{-398, 80, 2, 580}));

    // Back on the strip; the position is still the old one.
    effects.setPointerOver(true);
    EdgeHidePoll(app);
    EXPECT_EQ(effects.windowRect(Control::MainWindow), (ScreenRect{0, 80, 400, 580}));

    // Nothing known: the position decides again.
    effects.setPointerOver(std::nullopt);
    EdgeHidePoll(app);
    EXPECT_EQ(effects.moves().size(), 2u);
}

// A window manager that tiles or centres windows keeps the tucked window
// where it was: no strip is at the edge, so the window comes back whole, once
// the move had its moment to settle, and nothing tucks again.
TEST_F(EdgeHidingFixture, AWindowKeptFromTheEdgeComesBackAndStopsTucking) {
    StartEdgeHiding(app, Control::MainWindow);
    effects.placeWindow({0, 80, 400, 580});
    effects.keepWindowAt(ScreenRect{440, 150, 840, 650}); // centred
    effects.setSettling(true);
    host.setMousePosition({900, 300});
    EdgeHidePoll(app);
    EXPECT_EQ(effects.windowRect(Control::MainWindow), (ScreenRect{-398, 80, 2, 580}));
    EdgeHidePoll(app); // the window manager may still be on it
    EXPECT_EQ(effects.moves().size(), 1u);

    effects.setSettling(false);
    EdgeHidePoll(app);
    EXPECT_EQ(effects.moves(), (std::vector<Point>{{-398, 80}, {0, 80}}));
    EXPECT_EQ(effects.keptSaid(), 1);

    // The pointer comes and goes, the user puts it back at the edge: it stays whole.
    host.setMousePosition({1, 300});
    EdgeHidePoll(app);
    host.setMousePosition({900, 300});
    effects.keepWindowAt(std::nullopt);
    effects.placeWindow({0, 120, 400, 620});
    EdgeHidePoll(app);
    EdgeHidePoll(app);
    EXPECT_EQ(effects.moves().size(), 2u);
    EXPECT_EQ(effects.keptSaid(), 1);
}

// A window manager that keeps a window a pixel or two off, or one that has put
// the strip where it was asked only after the first look: the window stays
// tucked; so does one the host brought back itself (to resize it).
TEST_F(EdgeHidingFixture, AStripNearWhereItWasAskedStaysTucked) {
    StartEdgeHiding(app, Control::MainWindow);
    effects.placeWindow({100, 0, 500, 500});
    effects.keepWindowAt(ScreenRect{101, -499, 501, 3});
    host.setMousePosition({900, 600});
    EdgeHidePoll(app);
    EdgeHidePoll(app);
    EXPECT_EQ(effects.moves(), (std::vector<Point>{{100, -498}}));

    // Brought back whole by the host, while the window manager is elsewhere.
    effects.placeWindow({100, 0, 500, 500});
    effects.keepWindowAt(ScreenRect{440, 150, 840, 650});
    EdgeHidePoll(app);
    EXPECT_EQ(effects.moves(), (std::vector<Point>{{100, -498}, {100, -498}}));
    EXPECT_EQ(effects.keptSaid(), 0);
}

TEST_F(EdgeHidingFixture, CheckBoxStopsAndResumesThePollAndStoresTheChoice) {
    SetEdgeHiding(app, true);
    EXPECT_EQ(effects.pollPeriod(), 100);
    EXPECT_EQ(setting(), "真");
    EXPECT_EQ(app.state.EdgeHideWindows, std::vector<Control>{Control::MainWindow});

    // Off: the clock stops and a tucked window stays where it is.
    effects.placeWindow({-398, 80, 2, 580});
    SetEdgeHiding(app, false);
    EXPECT_EQ(effects.pollPeriod(), 0);
    EXPECT_TRUE(app.state.EdgeHideWindows.empty());
    EXPECT_EQ(setting(), "假");
    EXPECT_TRUE(effects.moves().empty());

    // On again: polling resumes at once.
    SetEdgeHiding(app, true);
    EXPECT_EQ(effects.pollPeriod(), 100);
    EXPECT_EQ(effects.pollStarts(), 2);
    EXPECT_EQ(setting(), "真");
}

} // namespace tav
