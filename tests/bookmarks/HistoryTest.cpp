/*
 * Checks how a reading position becomes a pair of text records, a key line and a position line,
 * and how such pairs pass through memory and Bookmark.lst. The fixture joins a temporary
 * directory, a fake host with a fixed clock and an App; openBook fills app.state, SavePosition or
 * InsertBookmark turns that state into records, and the tests compare HistoryRecords or the file's
 * bytes. Conversions between page, percentage and record text are tested first, without the
 * fixture.
 */
#include "bookmarks/History.h"
#include "book/LoadBook.h"
#include "host/fake/FakeHost.h"
#include "host/text/GbkCodec.h"
#include "host/text/StateText.h"
#include "tests/support/FakeBook.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace tav {

namespace {

struct HistoryFixture : ::testing::Test {
    // Declaration order matters: host is built from dir's path and app from host, so dir must come
    // first and is destroyed last.
    test::TempDir dir;
    FakeHost host{dir.path()};
    App app{host};

    // Month, day, hour, minute, second; records print them without padding, as "3-14 9:5:26".
    HistoryFixture() { host.setLocalTime({3, 14, 9, 5, 26}); }

    // A book file on disk, laid out with pageCount pages, showing page.
    void openBook(const std::string& name, int pageCount, int page) {
        // The content does not matter, since the pages come from LayOutChunks below, but the file
        // must exist or SavePosition refuses to save.
        dir.write(name, "x");
        app.state.LoadedBookPath = dir.file(name);
        test::LayOutChunks(app, {test::NumberedLines(1, pageCount)}, 1);
        app.state.CurrentPage = page;
    }
    std::string key(const std::string& name) const {
        // Cuts at the last dot, so "a.txt" gives "a|:|" plus the full path; "a.txt2" also gives
        // "a", and only the path tells the two apart.
        return name.substr(0, name.rfind('.')) + "|:|" + dir.file(name);
    }
};

} // namespace

TEST(PercentText, RoundsToSixPlacesThenScalesToPercent) {
    struct Case {
        int page, pages;
        std::string text;
        int reopensAt;
    } cases[] = {
        {5, 300, "1.6667", 5},                                         // 1.6667 / 100 * 300 = 5.0001
        {2, 7, "28.5714", 1},                                          // 1.999998: back to page 1
        {1, 3, "33.3333", 1},  {300, 300, "100", 300}, {0, 0, "0", 1}, // no book: page 0 of 0, progress 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + "/" + std::to_string(c.pages));
        EXPECT_EQ(PercentText(c.page, c.pages), c.text);
        // The rounded text may fall just short of the page. For 1 of 3, 33.3333 / 100 * 3 is
        // 0.999999, which truncates to 0 and is lifted to page 1.
        EXPECT_EQ(PercentToPage(std::stod(c.text), c.pages), c.reopensAt);
    }
    EXPECT_EQ(PercentToPage(0.5, 100), 1);
    EXPECT_EQ(PercentToPage(1.01, 100), 1);
    EXPECT_EQ(PercentToPage(50, 100), 50);
    // The result stops at one past the page count, so a huge percentage cannot overflow the int.
    EXPECT_EQ(PercentToPage(1e15, 100), 101); // a hand-edited record: past the book, shown by no one
}

TEST(HistoryRecords, PathAndPercentAreReadBack) {
    EXPECT_EQ(RecordPath("小说|:|/书/小说.txt"), "/书/小说.txt");
    // The name itself may hold the separator, so the path starts after the last one.
    EXPECT_EQ(RecordPath("a|:|b|:|/c.txt"), "/c.txt");
    EXPECT_DOUBLE_EQ(RecordPercent("...26.9737%|:|A 3-14 9:5:26"), 26.9737);
    // Without a number the percentage is 0 and nothing throws.
    EXPECT_DOUBLE_EQ(RecordPercent("...%|:|A"), 0);
    EXPECT_DOUBLE_EQ(RecordPercent(""), 0);
}

TEST_F(HistoryFixture, SavingTwiceKeepsOnePairOnTopWithTheNewerPosition) {
    openBook("a.txt", 300, 5);
    ASSERT_TRUE(SavePosition(app, true));
    openBook("b.txt", 7, 2);
    ASSERT_TRUE(SavePosition(app, true));
    openBook("a.txt", 300, 300);
    host.setLocalTime({12, 1, 23, 59, 0});
    ASSERT_TRUE(SavePosition(app, false));
    // The older pair of a.txt is gone and the new one stands first. The flag passed to
    // SavePosition picks the letter: true writes A, false writes M.
    EXPECT_EQ(app.state.HistoryRecords,
              (std::vector<std::string>{key("a.txt"), "...100%|:|M 12-1 23:59:0", key("b.txt"),
                                        "...28.5714%|:|A 3-14 9:5:26"}));
}

TEST_F(HistoryFixture, SavingABookKeepsABookWhoseRecordContainsItsKey) {
    // "a.txt2"'s book record contains the whole key of "a.txt".
    openBook("a.txt2", 10, 3);
    SavePosition(app, true);
    openBook("a.txt", 10, 4);
    SavePosition(app, true);
    openBook("a.txt", 10, 5);
    SavePosition(app, true);
    // Three saves of two books leave two pairs, so an old pair must be found by comparing the
    // whole record; a substring search for a.txt's key would also hit a.txt2's.
    ASSERT_EQ(app.state.HistoryRecords.size(), 4u);
    EXPECT_EQ(app.state.HistoryRecords[0], key("a.txt"));
    EXPECT_EQ(app.state.HistoryRecords[1], "...50%|:|A 3-14 9:5:26");
    EXPECT_EQ(app.state.HistoryRecords[2], "a|:|" + dir.file("a.txt2"));
}

TEST_F(HistoryFixture, NothingIsSavedWithoutABookFileOrAPageCount) {
    EXPECT_FALSE(SavePosition(app, true)); // nothing loaded
    openBook("gone.txt", 10, 2);
    // The state still names the book, so the refusal has to come from looking at the disk.
    std::filesystem::remove(dir.file("gone.txt"));
    EXPECT_FALSE(SavePosition(app, true));
    openBook("failed.txt", 10, 2);
    app.state.PageCount = 0; // a later load failed
    EXPECT_FALSE(SavePosition(app, true));
    EXPECT_TRUE(app.state.HistoryRecords.empty());
}

TEST_F(HistoryFixture, BookmarkFileRoundTrip) {
    struct Case {
        const char* name;
        // Raw bytes of the file. The case with a NUL passes its length, 37, because a plain
        // literal would end at the NUL.
        std::string file;
        // Text as held in memory. A byte that decodes to no character becomes U+DC00 plus its
        // value, so \xFF turns into \xED\xB3\xBF, while inside a path \xFF stays as it is.
        std::vector<std::string> records;
        std::string writtenBack;
    } cases[] = {
        {"pairs, in GBK",
         Utf8ToGbkText("小说|:|/b/小说.txt\r\n...1.6667%|:|A 3-14 9:5:26\r\n"),
         {"小说|:|/b/小说.txt", "...1.6667%|:|A 3-14 9:5:26"},
         Utf8ToGbkText("小说|:|/b/小说.txt\r\n...1.6667%|:|A 3-14 9:5:26\r\n")},
        {"names GBK lacks, in GB18030",
         Utf8ToGb18030("한국어 𠮷|:|/b/한국어 𠮷.txt\r\n...5%|:|A 3-14 9:5:26\r\n"),
         {"한국어 𠮷|:|/b/한국어 𠮷.txt", "...5%|:|A 3-14 9:5:26"},
         Utf8ToGb18030("한국어 𠮷|:|/b/한국어 𠮷.txt\r\n...5%|:|A 3-14 9:5:26\r\n")},
        {"last line without CR LF",
         "a|:|/a.txt\r\n...5%|:|M 1-1 0:0:0",
         {"a|:|/a.txt", "...5%|:|M 1-1 0:0:0"},
         "a|:|/a.txt\r\n...5%|:|M 1-1 0:0:0\r\n"},
        {"only line breaks", "\r\n\r\n", {"", ""}, "\r\n\r\n"},
        {"NUL and end-of-file bytes end nothing and are kept",
         std::string("a|:|/a\0.txt\r\n...5\x1A%|:|A\r\nb|:|/b.txt\r\n", 37),
         {"a|:|/a\xED\xB0\x80.txt", "...5\x1A%|:|A", "b|:|/b.txt"},
         std::string("a|:|/a\0.txt\r\n...5\x1A%|:|A\r\nb|:|/b.txt\r\n", 37)},
        // Lines the program does not change go back byte for byte, whatever
        // they hold; a path is the file system's bytes.
        {"bytes that are no characters, GBK's user-defined codes",
         "\xFF|:|/b/\xFF.txt\r\n...5%|:|A 1-1 0:0:0 \x81\x30\r\n\xAA\xA1|:|/b/\xAA\xA1.txt\r\n",
         {"\xED\xB3\xBF|:|/b/\xFF.txt",
          "...5%|:|A 1-1 0:0:0 \xED\xB2\x81"
          "0",
          "\uE000|:|/b/\uE000.txt"},
         "\xFF|:|/b/\xFF.txt\r\n...5%|:|A 1-1 0:0:0 \x81\x30\r\n\xAA\xA1|:|/b/\xAA\xA1.txt\r\n"},
        {"a Latin-1 path keeps its bytes, its dot included",
         "caf\xE9|:|/b/caf\xE9.txt\r\n",
         {"caf\xED\xB3\xA9|:|/b/caf\xE9.txt"},
         "caf\xE9|:|/b/caf\xE9.txt\r\n"},
        {"UTF-8 paths written by hand, of odd and even length",
         "x|:|/b/\xE5\xB0\x8F.txt\r\ny|:|/b/\xE5\xB0\x8F\xE8\xAF\xB4.txt\r\n",
         {"x|:|/b/小.txt", "y|:|/b/" + DecodeStateText("\xE5\xB0\x8F\xE8\xAF\xB4") + ".txt"},
         "x|:|/b/\xE5\xB0\x8F.txt\r\ny|:|/b/\xE5\xB0\x8F\xE8\xAF\xB4.txt\r\n"},
        {"what GB18030 holds and GBK lacks",
         "\xFE\x56|:|/b/\xD0\xA1\xCB\xB5\xFE\x56.txt\r\n",
         {"㑇|:|/b/小说㑇.txt"},
         "\xFE\x56|:|/b/\xD0\xA1\xCB\xB5\xFE\x56.txt\r\n"},
        {"an empty line inside",
         "a|:|/a.txt\r\n\r\n...5%|:|A",
         {"a|:|/a.txt", "", "...5%|:|A"},
         "a|:|/a.txt\r\n\r\n...5%|:|A\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("Bookmark.lst", c.file);
        ASSERT_TRUE(LoadBookmarkFile(app));
        // All cases share one app, so this also shows that a load replaces the earlier records and
        // does not add to them.
        EXPECT_EQ(app.state.HistoryRecords, c.records);
        EXPECT_EQ(dir.read("Bookmark.lst"), c.writtenBack); // the refresh writes it back
    }
}

TEST_F(HistoryFixture, BlankOrMissingFileKeepsTheRecords) {
    app.state.HistoryRecords = {"a|:|/a.txt", "...1%|:|A 1-1 1:1:1"};
    // No file has been written yet.
    EXPECT_FALSE(LoadBookmarkFile(app));
    // \xA1\xA1 is the full-width space in GBK, which counts as blank too.
    for (const char* blank : {"", "  \xA1\xA1 "}) {
        dir.write("Bookmark.lst", blank);
        EXPECT_FALSE(LoadBookmarkFile(app));
    }
    EXPECT_EQ(app.state.HistoryRecords.size(), 2u);
    // A refused load does not write the file back, so its blanks survive.
    EXPECT_EQ(dir.read("Bookmark.lst"), "  \xA1\xA1 ");
}

TEST_F(HistoryFixture, InsertBookmarkAsksWithTheWindowOffTheTop) {
    openBook("a.txt", 10, 4);
    // Answers only the first question; the second call below gets the default.
    host.answerNextMessage(MessageResult::Cancel);
    InsertBookmark(app);
    EXPECT_TRUE(app.state.HistoryRecords.empty());

    InsertBookmark(app); // OK
    // The cancelled question is counted too, so index 1 is the accepted one.
    ASSERT_EQ(host.messages().size(), 2u);
    EXPECT_EQ(host.messages()[1].text, "是否设置此页为书签？");
    EXPECT_EQ(host.messages()[1].style, msgbox::kOkCancel);
    EXPECT_FALSE(host.messages()[1].onTopWhileShown);
    // The window is on top again once the question has closed.
    EXPECT_TRUE(host.alwaysOnTop());
    // Accepting writes the file at once: page 4 of 10 is 40%, marked M.
    EXPECT_EQ(dir.read("Bookmark.lst"), key("a.txt") + "\r\n...40%|:|M 3-14 9:5:26\r\n");
}

TEST_F(HistoryFixture, InsertBookmarkWithoutABookOnlyRaisesALowWindow) {
    app.state.WindowHeight = 200;
    InsertBookmark(app);
    // The height of 200 grows to 250, and no question follows.
    EXPECT_EQ(host.controlHeight(Control::MainWindow), 250);
    EXPECT_TRUE(host.messages().empty());
}

TEST_F(HistoryFixture, InsertBookmarkAfterAFailedLoadAsksNothing) {
    openBook("a.txt", 10, 4);
    ASSERT_FALSE(LoadBook(app, dir.file("missing.txt"))); // the earlier book's path and page stay
    // Guards the setup: with a stale page still set, CurrentPage alone cannot tell InsertBookmark
    // that no book is open.
    ASSERT_GE(app.state.CurrentPage, 1);
    InsertBookmark(app);
    EXPECT_TRUE(host.messages().empty());
    EXPECT_TRUE(app.state.HistoryRecords.empty());
}

} // namespace tav
