/*
 * Paints pages, the status line, the corner mark and the welcome page on a fake host and judges
 * them by the draw calls its canvas recorded. For book pages, layOut fills the app state, ShowPage
 * or RefreshPage paints, and pageTexts picks the page lines out again. Calls are told apart by
 * position: on a book page, text at x 18 is a page line and text at x 24 is the status line.
 * layOut has to come first, because ShowPage refuses while there is no book.
 */
#include "pages/PagePainter.h"
#include "host/fake/FakeHost.h"
#include "pages/WelcomePage.h"
#include "reader/PageRefresh.h"
#include "tests/support/FakeBook.h"

#include <gtest/gtest.h>

namespace tav {
using Kind = DrawCall::Kind;

namespace {

// A reader with a book laid out in the fake boxes: one chunk per text, each
// line short enough never to wrap.
struct PagesFixture : ::testing::Test {
    // Has to stay above app, which is constructed from it: members are built in the order of their
    // declaration.
    FakeHost host{"/nonexistent"};
    App app{host};

    // The page count follows from the two arguments: 45 lines at 20 a page make three pages. The
    // file name in BookPath is what the status line later shows as the title.
    void layOut(const std::vector<std::string>& chunks, int linesPerPage) {
        AppState& s = app.state;
        s.BookPath = "/books/小说.txt";
        s.FontName = "宋体";
        s.FontSize = 9;
        s.ShowTitleBar = true;
        test::LayOutChunks(app, chunks, linesPerPage);
    }

    static std::string lines(int first, int count) { return test::NumberedLines(first, count); }

    // Returns copies in the order they were painted, so index i is line i of the page, counted
    // from 0. The status text and the strokes of the corner mark are left out.
    std::vector<DrawCall> pageTexts() {
        std::vector<DrawCall> out;
        for (const DrawCall& c : host.fakeCanvas().screen())
            if (c.kind == Kind::Text && c.x == 18)
                out.push_back(c);
        return out;
    }
};

} // namespace

// A refusal must leave no trace: no draw call, and CurrentPage still 2. The book has pages 1 to 3,
// so 0 and 4 lie just outside on either side. Without a book even page 1 is refused.
TEST_F(PagesFixture, RefusesPagesOutsideTheBook) {
    for (int n : {1, 0}) {
        SCOPED_TRACE("no book, page " + std::to_string(n));
        EXPECT_FALSE(ShowPage(app, n));
    }
    layOut({lines(1, 45)}, 20);
    app.state.CurrentPage = 2;
    for (int n : {0, -1, 4}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(ShowPage(app, n));
    }
    EXPECT_TRUE(host.fakeCanvas().calls().empty());
    EXPECT_EQ(app.state.CurrentPage, 2);
}

TEST_F(PagesFixture, PagesRunOnAcrossChunksAndTheLastPageIsShort) {
    layOut({lines(1, 30), lines(31, 15)}, 20); // 45 lines in two chunks
    ASSERT_EQ(app.state.PageCount, 3);

    ASSERT_TRUE(ShowPage(app, 2));
    std::vector<DrawCall> page = pageTexts();
    ASSERT_EQ(page.size(), 20u);
    EXPECT_EQ(page.front().text, "L21");
    EXPECT_EQ(page[9].text, "L30");
    EXPECT_EQ(page[10].text, "L31"); // first line of the second chunk
    EXPECT_EQ(page.back().text, "L40");
    EXPECT_EQ(app.state.PageFirstLine, "L21");
    EXPECT_EQ(app.state.CurrentPage, 2);

    ASSERT_TRUE(ShowPage(app, 3));
    page = pageTexts();
    ASSERT_EQ(page.size(), 5u);
    EXPECT_EQ(page.back().text, "L45");
    // The separator follows each line, the last one included.
    EXPECT_EQ(ComposePage(app, 3), "L41|&|L42|&|L43|&|L44|&|L45|&|");
}

// In these rows the pitch is twice the font size: 9 gives 18, 10 gives 20 and 12 gives 24. A
// status line moves the first text line from y 6 to y 28 and the mark from x 2 to x 6. At canvas
// height 100 the layout is the one used without a title bar, even though the setting is on.
TEST_F(PagesFixture, LinesAreDrawnAtOneAndAHalfTimesTheFontHeight) {
    struct Case {
        int fontSize;
        bool titleBar;
        int canvasHeight;
        int firstY, pitch;
        int markX;
        bool statusLine;
    } cases[] = {
        {9, false, 500, 6, 18, 2, false},  {9, true, 500, 28, 18, 6, true}, {10, true, 500, 28, 20, 6, true},
        {12, false, 500, 6, 24, 2, false}, {9, true, 100, 6, 18, 2, false}, // too low for the status line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fontSize) + (c.titleBar ? " title" : "") + " h" +
                     std::to_string(c.canvasHeight));
        host.fakeCanvas().setSize(400, c.canvasHeight);
        app.state = AppState{};
        layOut({lines(1, 3)}, 3);
        // These two come after layOut, which sets size 9 and turns the title bar on and would
        // overwrite them.
        app.state.FontSize = c.fontSize;
        app.state.ShowTitleBar = c.titleBar;
        // Drops the calls recorded so far, so the checks below see this paint alone.
        host.fakeCanvas().forget();
        ASSERT_TRUE(ShowPage(app, 1));
        std::vector<DrawCall> page = pageTexts();
        ASSERT_EQ(page.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(page[static_cast<std::size_t>(i)].y, c.firstY + i * c.pitch);
        EXPECT_EQ(page[0].font.size, c.fontSize);
        EXPECT_EQ(page[0].font.face, "宋体");

        std::vector<DrawCall> screen = host.fakeCanvas().screen();
        // The corner mark is made of lines and begins with one at its own left edge, so the first
        // line on the screen tells where the mark was placed.
        auto firstLine =
            std::find_if(screen.begin(), screen.end(), [](auto& d) { return d.kind == Kind::Line; });
        ASSERT_NE(firstLine, screen.end());
        EXPECT_EQ(firstLine->x, c.markX);
        const bool hasStatus = std::any_of(screen.begin(), screen.end(),
                                           [](auto& d) { return d.kind == Kind::Text && d.x == 24; });
        EXPECT_EQ(hasStatus, c.statusLine);
    }
}

TEST_F(PagesFixture, StatusLineShowsTitleAndPaddedPageNumbers) {
    layOut({lines(1, 3)}, 1);
    app.state.PageCount = 1234; // only the status line reads it past the real pages
    ShowPage(app, 2);
    // Yields a blank DrawCall when no status line was painted, so the comparisons below fail with
    // a readable difference.
    auto status = [&] {
        for (const DrawCall& c : host.fakeCanvas().screen())
            if (c.kind == Kind::Text && c.x == 24 && c.y == 6)
                return c;
        return DrawCall{};
    };
    ShowPage(app, 3);
    // Both numbers are filled to five digits, 3 as 00003 and 1234 as 01234, and the title has lost
    // its folder and extension.
    EXPECT_EQ(status().text, "小说  00003/01234");
    EXPECT_EQ(status().font.size, 10);
    EXPECT_EQ(status().font.face, "宋体");

    // The flag is read when the page is painted, so the suffix needs another ShowPage to appear.
    app.state.AutoTurnOn = true;
    ShowPage(app, 3);
    EXPECT_EQ(status().text, "小说  00003/01234   [自动翻页..]");
}

// With the mark at x 6, the dot runs from 6 to 8 and the bar from 10 to 18; the rows begin at y 8
// and lie 4 apart. The whole call list is compared, so an extra stroke or another order fails too.
TEST_F(PagesFixture, CornerMarkIsThreeRowsOfDotAndBar) {
    app.state.FontColour = 0x123456;
    DrawCornerMark(app, 6, 8, 12);
    std::vector<DrawCall> expected;
    for (int row : {8, 12, 16}) {
        expected.push_back({.kind = Kind::Line, .x = 6, .y = row, .x2 = 8, .y2 = row, .colour = 0x123456});
        expected.push_back({.kind = Kind::Line, .x = 10, .y = row, .x2 = 18, .y2 = row, .colour = 0x123456});
    }
    EXPECT_EQ(host.fakeCanvas().calls(), expected);
}

// The fallback font is written into the app state and not just handed to the canvas, so code that
// reads the state afterwards finds a usable size and face.
TEST_F(PagesFixture, WelcomePageDrawsTitleAndGuideAndSetsFallbacks) {
    app.state.FontColour = 0x00FF00;
    host.fakeCanvas().setBackColour(0x40000);
    ShowWelcomePage(app);
    EXPECT_EQ(app.state.FontSize, 10);
    EXPECT_EQ(app.state.FontName, "宋体");

    std::vector<DrawCall> screen = host.fakeCanvas().screen();
    // One clear, six strokes of the corner mark (three rows of two) and two texts. That order is
    // why the title is at index 7 and the guide at index 8.
    ASSERT_EQ(screen.size(), 1u + 6u + 2u);
    EXPECT_EQ(host.fakeCanvas().calls().front().kind, Kind::Clear);
    EXPECT_EQ(screen.front().colour, 0x40000u);
    const DrawCall& title = screen[7];
    EXPECT_EQ(title.kind, Kind::Text);
    EXPECT_EQ(std::tie(title.x, title.y, title.text), std::make_tuple(24, 6, std::string("Novel reader")));
    EXPECT_TRUE(title.font.bold);
    EXPECT_EQ(title.font.size, 10);
    EXPECT_EQ(title.colour, 0x00FF00u);
    const DrawCall& guide = screen[8];
    EXPECT_EQ(std::tie(guide.x, guide.y), std::make_tuple(12, 40));
    EXPECT_FALSE(guide.font.bold);
    EXPECT_EQ(guide.text.substr(0, 2), "\r\n");
    EXPECT_NE(guide.text.find("   \"≡\"区域: 历史书签、小说目录[窗口左上角]\r\n"), std::string::npos);
    EXPECT_TRUE(guide.text.ends_with("上翻页键: 鼠标单击右区域、可自定义热键、鼠标滚轮"));

    // The canvas is left with the page font, for whatever is drawn next.
    EXPECT_EQ(host.fakeCanvas().font().face, "宋体");
    EXPECT_EQ(host.fakeCanvas().font().size, 10);
}

// Values already in the state win over the fallbacks and also reach the canvas.
TEST_F(PagesFixture, WelcomePageKeepsAConfiguredFont) {
    app.state.FontSize = 14;
    app.state.FontName = "微软雅黑";
    ShowWelcomePage(app);
    EXPECT_EQ(app.state.FontSize, 14);
    EXPECT_EQ(host.fakeCanvas().font().face, "微软雅黑");
    EXPECT_EQ(host.fakeCanvas().font().size, 14);
}

// Without a book the mouse observer is not touched either. With five lines a page, page 2 starts
// at L6, which shows that the current page is repainted and not the first.
TEST_F(PagesFixture, RefreshPageRepaintsOnlyWithABookAndThenReinstallsTheMouseObserver) {
    RefreshPage(app);
    EXPECT_TRUE(host.fakeCanvas().calls().empty());
    EXPECT_TRUE(host.fakeInput().log().empty());
    layOut({lines(1, 10)}, 5);
    app.state.CurrentPage = 2;
    RefreshPage(app);
    ASSERT_FALSE(pageTexts().empty());
    EXPECT_EQ(pageTexts().front().text, "L6");
    // The whole log is compared: the observer is removed once and then installed once, so a
    // refresh does not pile up observers.
    EXPECT_EQ(host.fakeInput().log(), (std::vector<std::string>{"unobserve", "observe"}));
}

} // namespace tav
