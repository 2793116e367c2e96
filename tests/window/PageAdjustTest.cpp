/*
 * Runs the menu item that lets the user resize the window and checks what follows from the new
 * size: list and canvas dimensions, lines per page, wrapping, the settings file and the place in
 * the open book. The fake host ends the sizing with a size queued beforehand, or with none, which
 * stands for Escape.
 */
#include "tests/window/InputFixture.h"

#include "pages/PagePainter.h"

#include <filesystem>

namespace tav {

namespace {

struct PageAdjust : test::InputFixture {
    PageAdjust() {
        writeDefaultHotkeys();
        start();
    }
    // The size is queued first because the menu item runs the whole sizing before it returns.
    void adjustTo(int width, int height) {
        host.sizeNextTo(width, height);
        reader.onMenuItem(MenuItem::PageAdjust);
    }
};

// From a height of 250 the list is 50 less than the window, so 600 gives 550. Below that it is
// fixed at 220, even for a window of 100.
TEST_F(PageAdjust, TheListPanelFollowsTheNewHeight) {
    struct Case {
        int height, list;
    } cases[] = {{249, 220}, {250, 200}, {100, 220}, {600, 550}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        adjustTo(300, c.height);
        EXPECT_EQ(host.controlHeight(Control::ListSurface), c.list);
        EXPECT_EQ(host.controlHeight(Control::ListBar), c.list);
    }
}

TEST_F(PageAdjust, TheNewSizeIsWrittenAndTheNextStartOpensAtIt) {
    adjustTo(350, 420);
    EXPECT_EQ(host.sizings(), 1);
    // The border is put on for the sizing and taken off afterwards, in that order.
    EXPECT_EQ(host.borders(), (std::vector<bool>{true, false}));
    EXPECT_EQ(app.state.WindowWidth, 350);
    EXPECT_EQ(app.state.WindowHeight, 420);
    EXPECT_EQ(host.controlWidth(Control::Canvas), 350);
    EXPECT_EQ(host.controlHeight(Control::Canvas), 420);
    EXPECT_EQ(get("窗口", "窗口宽度"), "350");
    EXPECT_EQ(get("窗口", "窗口高度"), "420");
    // 10 points, the status line shown: (420 - 32) / (10 * 96 / 72 * 1.6) = 18.2.
    EXPECT_EQ(app.state.LinesPerPage, 18);
    // No book: the welcome page is painted again.
    EXPECT_EQ(app.state.CurrentPage, 0);
    EXPECT_FALSE(host.fakeCanvas().texts().empty());
    // The history was shown and written.
    EXPECT_TRUE(std::filesystem::exists(dir.file("Bookmark.lst")));

    // A second host on the same directory has only the files to go by, so the size it opens at
    // must come from what was written above.
    FakeHost next{dir.path()};
    App nextApp{next};
    Reader nextReader{nextApp};
    next.setEventSink(&nextReader);
    next.loadMainWindow();
    ASSERT_TRUE(next.shownAt());
    EXPECT_EQ(next.shownAt()->width, 350);
    EXPECT_EQ(next.shownAt()->height, 420);
}

TEST_F(PageAdjust, AnOpenBookComesBackAtTheSameFirstLine) {
    reader.onFileDropped(book("book.txt", 1000));
    ASSERT_TRUE(ShowPage(app, 40));
    const std::string first = app.state.PageFirstLine;
    // Page 40 follows 39 pages of 21 lines, and 39 * 21 + 1 = 820.
    ASSERT_EQ(first, "line820");

    adjustTo(400, 300);
    EXPECT_NE(app.state.CurrentPage, 40);
    // A height of 300 gives 12 lines a page, so the page number has to change. The old first line
    // need only be somewhere on the new page, not at its top, and the page before must not hold
    // it.
    EXPECT_NE(ComposePage(app, app.state.CurrentPage).find(first + "|&|"), std::string::npos);
    EXPECT_EQ(ComposePage(app, app.state.CurrentPage - 1).find(first + "|&|"), std::string::npos);
    EXPECT_FALSE(app.state.ChapterTitles.empty());
}

TEST_F(PageAdjust, TheBookWrapsAtTheNewWidth) {
    // Lines of 200 letters: 39 columns a line at 400 pixels, 19 at 200.
    std::string text;
    for (int i = 0; i < 50; ++i)
        text += std::string(200, static_cast<char>('a' + i % 26)) + "\r\n";
    dir.write("long.txt", text);
    reader.onFileDropped(dir.file("long.txt"));
    const int before = app.state.TotalLines;

    adjustTo(200, 500);
    // A line takes 6 rows at 39 columns and 11 at 19, so 50 lines grow from about 300 rows to 550,
    // well over the 450 asked for.
    EXPECT_GT(app.state.TotalLines, before * 3 / 2);
    EXPECT_EQ(host.controlWidth(Control::EditTemplate), 200);
}

TEST_F(PageAdjust, EscapeKeepsTheSizeAndStillLaysOut) {
    const int width = host.controlWidth(Control::MainWindow);
    reader.onMenuItem(MenuItem::PageAdjust); // the sizing ends without a new size
    EXPECT_EQ(app.state.WindowWidth, width);
    EXPECT_EQ(get("窗口", "窗口宽度"), std::to_string(width));
}

} // namespace
} // namespace tav
