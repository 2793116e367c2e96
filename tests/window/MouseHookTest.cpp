/*
 * Feeds raw button and wheel messages into the fake input and checks what the reader makes of
 * them: window and list visibility for the boss click, the current page for the wheel. The boss
 * click is limited by time, so the tests move the fake clock before a click that is meant to
 * count. The observer behind the hook is also followed through start-up and the opening of books,
 * because a doubled one would act twice on one message.
 */
#include "tests/window/InputFixture.h"

#include "bookmarks/ListPanel.h"
#include "pages/PagePainter.h"
#include "window/MouseHook.h"

namespace tav {

namespace {

constexpr int kMiddleDown = mouse::kMiddleDown;

struct MouseHook : test::InputFixture {
    MouseHook() {
        writeDefaultHotkeys();
        start();
        // Start-up has just set the boss clock: a click now would not toggle.
        host.advance(1000);
    }
    // Written to disk and then dropped on the reader. The default 100 lines at 21 a page make 5
    // pages, the last holding 16 lines.
    void openBook(int lines = 100) { reader.onFileDropped(book("book.txt", lines)); }
};

} // namespace

TEST_F(MouseHook, TwoBossClicksWithinHalfASecondToggleOnceAndHideTheListBothTimes) {
    showList();
    input.mouse(kMiddleDown, 0);
    EXPECT_FALSE(mainShown());
    EXPECT_FALSE(listShown());

    // The list is opened again so that the next click has something to hide although it comes too
    // early to toggle.
    showList();
    host.advance(300);
    input.mouse(kMiddleDown, 0);
    EXPECT_FALSE(mainShown());
    EXPECT_FALSE(listShown());

    host.advance(200); // exactly 500 ms after the toggle: still too soon
    input.mouse(kMiddleDown, 0);
    EXPECT_FALSE(mainShown());
    host.advance(1);
    // 501 ms after the toggle. The refused clicks at 300 and 500 ms did not restart the half
    // second, or this one would be refused too.
    input.mouse(kMiddleDown, 0);
    EXPECT_TRUE(mainShown());
}

// Leaves the clock where start-up left it, unlike the fixture above, so the first half second can
// be tested.
struct FreshStart : test::InputFixture {
    FreshStart() {
        writeDefaultHotkeys();
        start();
    }
};

TEST_F(FreshStart, AClickInTheFirstHalfSecondAfterStartUpDoesNotToggle) {
    host.advance(500);
    input.mouse(kMiddleDown, 0);
    EXPECT_TRUE(mainShown());
    host.advance(1);
    input.mouse(kMiddleDown, 0);
    EXPECT_FALSE(mainShown());
}

TEST_F(MouseHook, TheBossMessageChoosesTheButtonAndZeroSwitchesTheClickOff) {
    const struct {
        int bossMessage, message;
        bool toggles;
    } cases[] = {
        {519, kMiddleDown, true},  {519, mouse::kRightDown, false}, {516, mouse::kRightDown, true},
        {516, kMiddleDown, false}, {0, kMiddleDown, false},         {0, mouse::kLeftDown, false},
    };
    openBook();
    for (const auto& c : cases) {
        // Changed directly in the state, after the hook is in place: the button has to be looked
        // up at each message, not fixed at installation.
        app.state.Input.BossMouseMessage = c.bossMessage;
        // Takes the half-second limit out of play, so a window that stays visible was kept by the
        // button choice alone.
        host.advance(1000);
        input.mouse(c.message, 0);
        EXPECT_EQ(mainShown(), !c.toggles) << c.bossMessage << " " << c.message;
        // Shown through the host and not by another click, so each case starts from a visible
        // window whatever the last one did.
        host.setControlVisible(Control::MainWindow, true);
    }
    // Without the click the wheel still turns pages.
    app.state.Input.BossMouseMessage = 0;
    input.mouse(mouse::kWheel, mouse::kNotchToward);
    EXPECT_EQ(app.state.CurrentPage, 2);
}

// The notch count is the signed high word of data: 0x00F0 is 240, 0x003C is 60 and 0xFFC4 is -60.
// Only a single notch of 120 either way turns a page, so these three leave it alone.
TEST_F(MouseHook, TheWheelTurnsWholeNotchesWhileTheReaderIsInFrontWithItsListClosed) {
    const struct {
        bool inFront; // the main window itself is the active window
        bool list;
        int message;
        std::uint32_t data;
        int from, to;
    } cases[] = {
        {true, false, mouse::kWheel, mouse::kNotchToward, 1, 2},
        {true, false, mouse::kWheel, mouse::kNotchAway, 3, 2},
        {true, false, mouse::kHorizontalWheel, mouse::kNotchToward, 3, 4}, // mouseData decides
        {true, false, mouse::kWheel, mouse::kNotchAway, 1, 1},             // no page before 1
        {true, false, mouse::kWheel, mouse::kNotchToward, 5, 5},           // nor after the last
        {true, false, mouse::kWheel, 0x00F00000u, 3, 3},                   // two notches at once
        {true, false, mouse::kWheel, 0x003C0000u, 3, 3},                   // half a notch
        {true, false, mouse::kWheel, 0xFFC40000u, 3, 3},
        {true, true, mouse::kWheel, mouse::kNotchToward, 3, 3}, // the list takes the wheel
        // Another program's window, or one of the reader's own dialogs.
        {false, false, mouse::kWheel, mouse::kNotchToward, 3, 3},
        {false, false, mouse::kWheel, mouse::kNotchAway, 3, 3},
    };
    openBook(); // 5 pages
    ASSERT_EQ(app.state.PageCount, 5);
    for (const auto& c : cases) {
        // Every case sets its own page, list and front window, so none depends on the one before.
        ASSERT_TRUE(ShowPage(app, c.from));
        if (c.list)
            showList();
        else
            HideList(app);
        input.setMainWindowInFront(c.inFront);
        input.mouse(c.message, c.data);
        EXPECT_EQ(app.state.CurrentPage, c.to) << c.inFront << " " << c.list << " " << std::hex << c.data;
    }
}

TEST_F(MouseHook, ButtonsAskNothingOfTheDesktopAndTheWheelWithoutABookDoesNothing) {
    for (int message : {mouse::kLeftDown, mouse::kLeftUp, mouse::kRightDown, mouse::kMiddleUp})
        input.mouse(message, 0);
    // The front window matters only to the wheel. Plain button messages must be passed over before
    // that question is put to the desktop.
    EXPECT_EQ(input.frontQueries(), 0);
    // Drops the drawing done so far, so that the check below counts only what the wheel causes.
    host.fakeCanvas().forget();
    input.mouse(mouse::kWheel, mouse::kNotchToward);
    input.mouse(mouse::kWheel, mouse::kNotchAway);
    EXPECT_EQ(app.state.CurrentPage, 0);
    EXPECT_TRUE(host.fakeCanvas().calls().empty());
}

TEST_F(MouseHook, OpeningBooksInEveryWayLeavesExactlyOneObserver) {
    openBook();
    reader.onFileDropped(book("second.txt", 60));
    // The answer has to be queued before the menu item runs, since the item opens the dialog at
    // once.
    host.answerNextFileDialog(book("third.txt", 80));
    reader.onMenuItem(MenuItem::OpenFile);
    ASSERT_EQ(app.state.BookPath, dir.file("third.txt"));
    EXPECT_GT(input.observerInstalls(), 3);
    EXPECT_EQ(input.observers(), 1);
    // The current count alone would miss a brief overlap. A maximum of one means the old observer
    // goes before the new one is installed.
    EXPECT_EQ(input.mostObserversAtOnce(), 1);

    // One notch, one page.
    ASSERT_EQ(app.state.CurrentPage, 1);
    input.mouse(mouse::kWheel, mouse::kNotchToward);
    EXPECT_EQ(app.state.CurrentPage, 2);
}

TEST_F(MouseHook, ADesktopThatCannotBeObservedLeavesTheHookEmpty) {
    input.setObservable(false);
    // Start-up had installed a working hook. Opening the book installs it anew, and this time that
    // fails.
    openBook();
    EXPECT_FALSE(app.state.Input.MouseHook);
    input.mouse(kMiddleDown, 0);
    EXPECT_TRUE(mainShown());
}

} // namespace tav
