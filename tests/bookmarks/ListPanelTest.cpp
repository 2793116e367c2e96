/*
 * Drives the list of books and chapters with mouse, wheel and bar events, and checks the rows
 * drawn, the selection and the effect on records, pages and window heights. Events enter through
 * the Reader, the fake host's event sink, while the panel holds the selection and the highlight
 * object. Order matters: the list is filled first, a mouse move then selects a row, and a double
 * click or right press acts on that selection, since it carries no position of its own.
 */
#include "bookmarks/ListPanel.h"
#include "app/Reader.h"
#include "bookmarks/History.h"
#include "host/fake/FakeHost.h"
#include "reader/ChapterList.h"
#include "tests/support/FakeBook.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace tav {
using Row = FakeListSurface::Row;

namespace {

// Members are built in the order declared: the host needs the directory, the app needs the host,
// and the reader and panel need the app. Moving one up would use an object not yet built.
struct ListFixture : ::testing::Test {
    test::TempDir dir;
    FakeHost host{dir.path()};
    App app{host};
    Reader reader{app};
    ListPanel& panel = ListPanelOf(app);

    ListFixture() {
        host.setEventSink(&reader);
        // Rows are 16 pixels high, so 220 pixels hold 13 whole rows, the figure behind the scroll
        // ranges tested below.
        host.setControlHeight(Control::ListSurface, 220);
        app.state.WindowHeight = 500;
        panel.Bind(app);
    }

    // Book i gets the percent i, so the text of a position row tells which book it belongs to.
    // Each book adds two records and, while unfolded, two rows.
    void history(int books) {
        app.state.HistoryRecords.clear();
        for (int i = 1; i <= books; ++i) {
            app.state.HistoryRecords.push_back("b" + std::to_string(i) + "|:|/b/b" + std::to_string(i) +
                                               ".txt");
            app.state.HistoryRecords.push_back("..." + std::to_string(i) + "%|:|A 1-1 0:0:0");
        }
        app.state.ListShowsHistory = true;
        FillFromHistory(app); // sets the bar's range itself
    }
    void chapters(int n) {
        std::vector<std::string> titles;
        for (int i = 1; i <= n; ++i)
            titles.push_back("第" + std::to_string(i) + "章");
        app.state.ListShowsHistory = false;
        FillFromTexts(app, titles); // sets the bar's range itself
    }
    const std::vector<Row>& rows() { return host.fakeList().rows(); }
};

} // namespace

// Row n, counted from 0, has its text at y = 16n + 2. A book row is drawn as two entries, arrow
// and title, so two open books give six entries but four visible rows. The leading dots of a
// position record are not shown.
TEST_F(ListFixture, HistoryRowsAreATreeOfYellowBooksAndGreyPositions) {
    history(2);
    EXPECT_EQ(rows(), (std::vector<Row>{
                          {16, 2, ">", 0x00FFFF, 2700}, // expanded: turned down, 11 pixels on
                          {20, 2, "b1", 0x00FFFF, 0},
                          {20, 18, "1%|:|A 1-1 0:0:0", 0xECECEC, 0},
                          {16, 34, ">", 0x00FFFF, 2700},
                          {20, 34, "b2", 0x00FFFF, 0},
                          {20, 50, "2%|:|A 1-1 0:0:0", 0xECECEC, 0},
                      }));
    // Positions count from 1: the first number is the book, the second is 0 for its own row and 1
    // for the position row below it.
    EXPECT_EQ(panel.VisibleRows(), (std::vector<ItemPos>{{1, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}}));
}

TEST_F(ListFixture, HighlightBarIsABlueGradient) {
    const Picture& p = host.fakeList().picture();
    ASSERT_EQ(std::make_pair(p.width, p.height), std::make_pair(200, 16));
    // Opposite corners pin the gradient: green falls from 78 (0x4E) to 48 (0x30) while blue stays
    // at 255. Blue is the high byte of these colour values.
    EXPECT_EQ(p.at(0, 0), 0xFF4E00u);    // red 0, green 78, blue 255
    EXPECT_EQ(p.at(199, 15), 0xFF3000u); // green 48
    EXPECT_EQ(host.fakeList().transparency(), 65);
}

// The bar's maximum is the rows less the 13 that fit: 60 - 13 = 47 for the history, 30 - 13 = 17
// for the chapters. Refilling has to lower it again.
TEST_F(ListFixture, ScrollRangeCountsRowsThatDoNotFit) {
    history(30); // 60 rows, 13 fit
    EXPECT_EQ(host.fakeList().barMaximum(), 47);
    chapters(30); // each chapter counts twice, halved
    EXPECT_EQ(host.fakeList().barMaximum(), 17);
    chapters(5); // fewer rows than fit: the bar stays at 0
    host.fakeList().setBarPosition(3);
    EXPECT_EQ(host.fakeList().barPosition(), 0);
}

TEST_F(ListFixture, HoverSelectsTheRowUnderTheMouseAfterScrolling) {
    history(30);
    host.fakeList().setBarPosition(3); // the bar's change redraws the list
    ASSERT_FALSE(rows().empty());
    EXPECT_EQ(rows()[0].y, 2);
    EXPECT_EQ(rows()[0].text, "2%|:|A 1-1 0:0:0"); // the fourth row

    // With the bar at 3, the top row on screen is the list's fourth, so the hit test must add the
    // bar's position: y = 5 gives book 2's position row and y = 17 gives book 3.
    reader.onListMouseMove(40, 5);
    EXPECT_EQ(panel.Selection(), (ItemPos{2, 1, 0}));
    // The highlight is placed by screen row, not by list row: 0 here, although three rows are
    // scrolled away above it.
    EXPECT_EQ(host.fakeList().object(panel.HighlightObject()).y, 0);
    reader.onListMouseMove(40, 16); // between two rows: nothing changes
    EXPECT_EQ(panel.Selection(), (ItemPos{2, 1, 0}));
    reader.onListMouseMove(40, 17);
    EXPECT_EQ(panel.Selection(), (ItemPos{3, 0, 0}));
    EXPECT_EQ(host.fakeList().object(panel.HighlightObject()).y, 16);
}

TEST_F(ListFixture, WheelScrollsWithinTheRange) {
    history(30);
    reader.onListWheel(-1);
    reader.onListWheel(-1);
    EXPECT_EQ(host.fakeList().barPosition(), 2);
    reader.onListWheel(1);
    EXPECT_EQ(host.fakeList().barPosition(), 1);
    // 47 is the maximum for 60 rows, so one more step down must change nothing.
    host.fakeList().setBarPosition(47);
    reader.onListWheel(-1);
    EXPECT_EQ(host.fakeList().barPosition(), 47);
}

TEST_F(ListFixture, DoubleClickOnABookRowFoldsAndUnfoldsIt) {
    history(2);
    reader.onListMouseMove(0, 5);
    reader.onListObjectDoubleClick(panel.HighlightObject());
    EXPECT_EQ(rows()[0], (Row{5, 2, ">", 0x00FFFF, 0})); // folded: points right
    // The folded book still draws an arrow and a title, entries 0 and 1, so the second book's
    // arrow is entry 2 and its title entry 3.
    EXPECT_EQ(rows()[3].text, "b2");
    EXPECT_EQ(rows()[3].y, 18); // moved up by one row
    // No mouse move in between: folding leaves the selection on the book's row, so the same object
    // unfolds it.
    reader.onListObjectDoubleClick(panel.HighlightObject());
    EXPECT_EQ(rows()[2].text, "1%|:|A 1-1 0:0:0");
}

TEST_F(ListFixture, ReopeningTheOpenBookTakesTheWholePercentWithoutReloading) {
    dir.write("b.txt", "x");
    app.state.HistoryRecords = {"b|:|" + dir.file("b.txt"), "...26.9737%|:|A 1-1 0:0:0"};
    app.state.ListShowsHistory = true;
    FillFromHistory(app);
    app.state.LoadedBookPath = dir.file("b.txt");
    test::LayOutChunks(app, {test::NumberedLines(1, 1000)}, 1);
    // Counted after the layout above, so a higher number later would mean the book was laid out
    // again.
    const int boxes = host.fakeBoxes().boxesMade();

    // y = 20 lies in the second row, the position row. On the book row a double click would fold
    // instead of open.
    reader.onListMouseMove(0, 20);
    reader.onListObjectDoubleClick(panel.HighlightObject());
    EXPECT_EQ(app.state.CurrentPage, 260); // 269 if the fraction were kept
    EXPECT_EQ(host.fakeBoxes().boxesMade(), boxes);
    // The book stays open: its saved place is where the user asked to go, not
    // overwritten by the page being left.
    EXPECT_EQ(app.state.HistoryRecords[1], "...26.9737%|:|A 1-1 0:0:0");
    EXPECT_FALSE(host.controlVisible(Control::ListSurface));
    // Like every long operation, the jump ends by installing the mouse observer anew.
    EXPECT_EQ(host.fakeInput().log(), (std::vector<std::string>{"unobserve", "observe"}));
}

TEST_F(ListFixture, OpensTheBookOfTheRowEvenWhenAnotherTitleContainsIt) {
    dir.write("三体.txt", "第一页");
    dir.write("三体2.txt", "另一本");
    // The longer title stands first, so a search for 三体 by containment would stop at the wrong
    // pair.
    app.state.HistoryRecords = {"三体2|:|" + dir.file("三体2.txt"), "...0%|:|A 1-1 0:0:0",
                                "三体|:|" + dir.file("三体.txt"), "...0%|:|A 1-1 0:0:0"};
    app.state.ListShowsHistory = true;
    // This book goes through a real load, not LayOutChunks, so the font, the width and the lines
    // per page have to be set by hand.
    app.state.FontSize = 10;
    app.state.FontName = "宋体";
    app.state.WindowWidth = 400;
    app.state.LinesPerPage = 20;
    FillFromHistory(app);
    reader.onListMouseMove(0, 52); // the position row of 三体
    reader.onListObjectDoubleClick(panel.HighlightObject());
    EXPECT_EQ(app.state.LoadedBookPath, dir.file("三体.txt"));
    // 0% works out to page 0, which is raised to 1.
    EXPECT_EQ(app.state.CurrentPage, 1);
}

TEST_F(ListFixture, OpeningAnotherBookFromTheHistorySavesTheBookLeft) {
    dir.write("a.txt", "x");
    dir.write("b.txt", test::NumberedLines(1, 200));
    const std::string a = dir.file("a.txt"), b = dir.file("b.txt");
    app.state.HistoryRecords = {"b|:|" + b, "...50%|:|M 1-1 0:0:0", "a|:|" + a, "...1%|:|A 1-1 0:0:0"};
    app.state.ListShowsHistory = true;
    app.state.FontSize = 10;
    app.state.FontName = "宋体";
    app.state.WindowWidth = 400;
    FillFromHistory(app);
    app.state.LoadedBookPath = a;
    test::LayOutChunks(app, {test::NumberedLines(1, 100)}, 10);
    app.state.CurrentPage = 3;

    reader.onListMouseMove(0, 20); // b's position row
    // The book being left must be saved before the load replaces its path and page. That save
    // moves a's pair to the top and b's from first to second, so b's path has to be settled
    // beforehand: the same index read afterwards would name a.
    reader.onListObjectDoubleClick(panel.HighlightObject());

    EXPECT_EQ(app.state.LoadedBookPath, b);
    EXPECT_EQ(app.state.CurrentPage, 10); // 50% of b's 20 pages
    // Page 3 of 10 gives 30%, stamped with the fake host's default clock. The pair of b keeps its
    // M record and time, as opening a book does not rewrite its position.
    const std::vector<std::string> expected{"a|:|" + a, "...30%|:|A 12-15 8:30:0", "b|:|" + b,
                                            "...50%|:|M 1-1 0:0:0"};
    EXPECT_EQ(app.state.HistoryRecords, expected);
    EXPECT_EQ(dir.read("Bookmark.lst"),
              "a|:|" + a + "\r\n...30%|:|A 12-15 8:30:0\r\nb|:|" + b + "\r\n...50%|:|M 1-1 0:0:0\r\n");
}

TEST_F(ListFixture, DeletingTheSecondBooksRowRemovesItsPairAndRewritesTheFile) {
    // Both position rows read the same: only the selected pair may go.
    app.state.HistoryRecords = {"a|:|/a.txt",           "...50%|:|A 1-1 0:0:0", "b|:|/b.txt",
                                "...50%|:|A 1-1 0:0:0", "c|:|/c.txt",           "...9%|:|M 1-1 0:0:0"};
    app.state.ListShowsHistory = true;
    FillFromHistory(app);
    // 52 / 16 = 3, the fourth row, which is the second pair's position row. The selection has to
    // lead to records 2 and 3, counted from 0; looking the text up would find the first pair.
    reader.onListMouseMove(0, 52);
    ASSERT_EQ(panel.Selection(), (ItemPos{2, 1, 0}));
    // No answer is queued, so the fake says OK and the deletion goes ahead.
    reader.onListObjectRightPress(panel.HighlightObject());
    EXPECT_EQ(app.state.HistoryRecords, (std::vector<std::string>{"a|:|/a.txt", "...50%|:|A 1-1 0:0:0",
                                                                  "c|:|/c.txt", "...9%|:|M 1-1 0:0:0"}));
    EXPECT_EQ(dir.read("Bookmark.lst"),
              "a|:|/a.txt\r\n...50%|:|A 1-1 0:0:0\r\nc|:|/c.txt\r\n...9%|:|M 1-1 0:0:0\r\n");
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(host.messages()[0].text, "是否删除书签？");
    EXPECT_EQ(host.messages()[0].title, "删除");
    EXPECT_FALSE(host.messages()[0].onTopWhileShown);

    host.answerNextMessage(MessageResult::Cancel);
    reader.onListMouseMove(0, 20);
    // Cancelled, so both remaining pairs must stay.
    reader.onListObjectRightPress(panel.HighlightObject());
    EXPECT_EQ(app.state.HistoryRecords.size(), 4u);
}

TEST_F(ListFixture, ChapterPlaceholderSavesThePositionAndPaintsNothing) {
    dir.write("a.txt", "x");
    app.state.LoadedBookPath = dir.file("a.txt");
    test::LayOutChunks(app, {test::NumberedLines(1, 10)}, 2);
    app.state.CurrentPage = 3;
    // When no chapter is found, the titles hold this single message. It is drawn and selected like
    // a chapter row, but a double click must not jump anywhere.
    app.state.ChapterTitles = {"未搜索到小说章节..."};
    app.state.ListShowsHistory = false;
    ShowList(app);
    EXPECT_EQ(rows(), (std::vector<Row>{{6, 2, "未搜索到小说章节...", 0xECECEC, 0}}));
    // Drops the calls recorded so far, so the check below sees just what the double click paints.
    host.fakeCanvas().forget();
    reader.onListMouseMove(0, 5);
    reader.onListObjectDoubleClick(panel.HighlightObject());
    // Ten lines at two a page make 5 pages, and 3 / 5 is 60%. The position is saved even though
    // there is no jump.
    EXPECT_EQ(app.state.HistoryRecords.at(1), "...60%|:|A 12-15 8:30:0");
    EXPECT_TRUE(host.fakeCanvas().calls().empty());
    EXPECT_EQ(app.state.CurrentPage, 3);
    EXPECT_FALSE(host.controlVisible(Control::ListSurface));
}

TEST_F(ListFixture, ChapterJumpShowsThePageOfTheHeading) {
    dir.write("a.txt", "x");
    app.state.LoadedBookPath = dir.file("a.txt");
    test::LayOutChunks(app, {test::NumberedLines(1, 10) + "\r\n第二章 风起"}, 2);
    app.state.CurrentPage = 1;
    app.state.ChapterTitles = {"第一章", "第二章 风起"};
    app.state.ListShowsHistory = false;
    ShowList(app);
    reader.onListMouseMove(0, 20);
    reader.onListObjectDoubleClick(panel.HighlightObject());
    EXPECT_EQ(app.state.CurrentPage, 6);
    EXPECT_EQ(host.fakeInput().log(), (std::vector<std::string>{"unobserve", "observe"}));
}

TEST_F(ListFixture, FoundChaptersReplaceTheRowsAtOnce) {
    history(2);
    dir.write("a.txt", "第一章 开端\r\n正文\r\n第二章 风起\r\n");
    // Detection reads the file named by BookPath; LoadedBookPath stays unset here, so no book
    // needs to be open.
    app.state.BookPath = dir.file("a.txt");
    DetectChapters(app);
    // Titles keep the CR of their line ending, and the body line between the headings is not
    // listed. The rows change although the panel was showing the history.
    EXPECT_EQ(rows(), (std::vector<Row>{{6, 2, "第一章 开端\r", 0xECECEC, 0},
                                        {6, 18, "第二章 风起\r", 0xECECEC, 0}}));

    // BookPath still names the text file with its two headings, so a new scan would bring them
    // back. The flag has to prevent that before the titles are replaced.
    app.state.BookIsEpub = true; // an EPUB book's titles stay as its conversion gave them
    app.state.ChapterTitles = {"Cover"};
    DetectChapters(app);
    EXPECT_EQ(rows(), (std::vector<Row>{{6, 2, "Cover", 0xECECEC, 0}}));
}

TEST_F(ListFixture, ShowListRaisesALowWindowAndALeftPressPutsItBack) {
    app.state.WindowHeight = 200;
    app.state.ListShowsHistory = true;
    ShowList(app);
    EXPECT_EQ(host.controlHeight(Control::MainWindow), 250);
    EXPECT_EQ(host.controlHeight(Control::Canvas), 250);
    EXPECT_TRUE(host.controlVisible(Control::ListSurface));
    EXPECT_TRUE(host.controlVisible(Control::ListBar));
    // The extra height lasts only until this event: the canvas goes from 250 back to the 200 set
    // in WindowHeight.
    reader.onListObjectDestroyed(1);
    EXPECT_EQ(host.controlHeight(Control::Canvas), 200);
}

} // namespace tav
