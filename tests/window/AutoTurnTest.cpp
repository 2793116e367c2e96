/*
 * Checks automatic page turning from the menu item to the page shown. The first use asks for a
 * number of seconds and starts the host's clock, each tick turns a page, and the next use stops
 * the clock without asking. The on/off state and the clock are separate: an interval of zero
 * leaves the mode on with the clock standing still.
 */
#include "tests/window/InputFixture.h"

#include "pages/PagePainter.h"

namespace tav {

namespace {

struct AutoTurn : test::InputFixture {
    AutoTurn() {
        writeDefaultHotkeys();
        start();
    }
    // The default 100 lines make 5 pages: four full ones with 84 lines and a last one with 16.
    void openBook(int lines = 100) { reader.onFileDropped(book("book.txt", lines)); } // 21 lines a page
    // The answer is queued first because the menu item shows the input box and reads it in the
    // same call; nullopt stands for Cancel.
    void choose(std::optional<std::string> typed) {
        host.answerNextInput(std::move(typed));
        reader.onMenuItem(MenuItem::AutoTurn);
    }
};

TEST_F(AutoTurn, TheEnteredIntervalDrivesTheClockUntilChosenAgain) {
    openBook();
    choose("15");
    ASSERT_EQ(host.inputBoxes().size(), 1u);
    EXPECT_EQ(host.inputBoxes()[0].message, "请输入自动翻页间隔,单位为秒:");
    EXPECT_EQ(host.inputBoxes()[0].title, "自动翻页设置");
    EXPECT_EQ(host.inputBoxes()[0].initialText, "15");
    EXPECT_EQ(host.clockPeriod(), 15000);
    EXPECT_TRUE(app.state.AutoTurnOn);
    EXPECT_EQ(host.menuItemText(MenuItem::AutoTurn), "停止翻页");

    host.tickClock();
    host.tickClock();
    EXPECT_EQ(app.state.CurrentPage, 3);

    // The second use stops without asking.
    reader.onMenuItem(MenuItem::AutoTurn);
    EXPECT_EQ(host.inputBoxes().size(), 1u);
    EXPECT_EQ(host.clockPeriod(), 0);
    EXPECT_FALSE(app.state.AutoTurnOn);
    EXPECT_EQ(host.menuItemText(MenuItem::AutoTurn), "自动翻页");
    reader.onClockTick(); // a tick already queued when it stopped
    EXPECT_EQ(app.state.CurrentPage, 3);

    // Cancel on a later use keeps the interval entered before.
    choose(std::nullopt);
    // Cancel doesn't call off the turning: it starts with the 15 seconds from before.
    EXPECT_EQ(host.clockPeriod(), 15000);
}

TEST_F(AutoTurn, IntervalsThatTurnNoPages) {
    // Fractions are cut off, so "2.7" gives 2 s = 2000 ms. 99999999 s would be 99999999000 ms,
    // more than an int holds, so the period stops at the largest int.
    struct Case {
        std::optional<std::string> typed;
        int period;
    } cases[] = {{std::nullopt, 0}, {"0", 0}, {"abc", 0}, {"-5", 0}, {"2.7", 2000}, {"99999999", 2147483647}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.value_or("<cancel>"));
        // Without these two resets Cancel could pick up an earlier interval, and a mode still on
        // would make the menu item stop instead of ask.
        app.state.AutoTurnSeconds = 0;
        app.state.AutoTurnOn = false;
        // Opening the book again goes back to page 1, so one tick ends on page 2 if the clock
        // runs.
        openBook();
        choose(c.typed);
        EXPECT_EQ(host.clockPeriod(), c.period);
        // On, though nothing turns while the clock stands.
        EXPECT_TRUE(app.state.AutoTurnOn);
        EXPECT_EQ(host.menuItemText(MenuItem::AutoTurn), "停止翻页");
        host.tickClock();
        EXPECT_EQ(app.state.CurrentPage, c.period > 0 ? 2 : 1);
    }
}

TEST_F(AutoTurn, WithoutABookARedHintIsAllThatHappens) {
    FakeCanvas& canvas = host.fakeCanvas();
    const Colour textColour = app.state.FontColour;
    // Drops what start-up drew, so the single call counted below is the hint.
    canvas.forget();
    reader.onMenuItem(MenuItem::AutoTurn);

    ASSERT_EQ(canvas.calls().size(), 1u); // no clear first
    const DrawCall& hint = canvas.calls()[0];
    EXPECT_EQ(hint.kind, DrawCall::Kind::Text);
    EXPECT_EQ(hint.text, "请加载小说后再使用自动阅读!");
    EXPECT_EQ(hint.colour, 255u);
    EXPECT_EQ(hint.x, 20);
    EXPECT_EQ(hint.y, host.controlHeight(Control::MainWindow) - 30);
    // The red is used for the hint only; the canvas has its text colour back afterwards.
    EXPECT_EQ(canvas.textColour(), textColour);
    EXPECT_TRUE(host.inputBoxes().empty());
    EXPECT_FALSE(app.state.AutoTurnOn);
    EXPECT_EQ(host.menuItemText(MenuItem::AutoTurn), "");
}

TEST_F(AutoTurn, TheLastPageStaysWhileTheClockRuns) {
    openBook(100); // 5 pages
    // Starts on the last page, where a tick has nowhere to go: it neither wraps to page 1 nor
    // stops the clock.
    ASSERT_TRUE(ShowPage(app, 5));
    choose("1");
    host.tickClock();
    host.tickClock();
    EXPECT_EQ(app.state.CurrentPage, 5);
    EXPECT_EQ(host.clockPeriod(), 1000);
    EXPECT_TRUE(app.state.AutoTurnOn);
}

} // namespace
} // namespace tav
