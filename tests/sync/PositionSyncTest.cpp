#include "sync/PositionSync.h"
#include "bookmarks/History.h"
#include "bookmarks/ListPanel.h"
#include "host/fake/FakeHost.h"
#include "host/files/FileOps.h"
#include "pages/PagePainter.h"
#include "reader/ListActions.h"
#include "reader/SharePositions.h"
#include "state/Settings.h"
#include "sync/PartialMd5.h"
#include "sync/PositionsFile.h"
#include "tests/support/FakeBook.h"
#include "tests/support/TempDir.h"
#include "window/SettingsDialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>

namespace tav {

namespace {

constexpr std::int64_t kStart = 1767225600000; // 2026-01-01 00:00 UTC
constexpr std::int64_t kMinute = 60000;

std::string novel(int n = 0) {
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "第" + std::to_string(i) + "行 book " + std::to_string(n) + "\n";
    return text;
}

// One reader with a run directory of its own, sharing through a folder (or
// the fake host's WebDAV place), its copy of the book in a folder of its own.
struct Machine {
    test::TempDir home;
    FakeHost host{home.path()};
    App app{host};
    std::string book;

    Machine(const std::string& folder, std::int64_t wall, const std::string& bytes = novel()) {
        clock(wall);
        if (!folder.empty())
            WriteSetting(app, "其他", "同步目录", folder);
        else
            WriteSetting(app, "其他", "同步地址", "https://dav.example/remote.php/dav/files/me/");
        std::filesystem::create_directory(home.file("书"));
        home.write("书/小说.txt", bytes);
        book = home.file("书/小说.txt");
        ListPanelOf(app).Bind(app);
        StartSharingPositions(app);
        // The start-up run waits a moment, so the first page is not kept waiting.
        EXPECT_EQ(host.fakeSync().waitingDelays(), std::vector<int>{1000});
        EXPECT_EQ(run(), 0);
        waitOver();
    }
    // The runs asked for; retries and other delayed runs wait for waitOver().
    int run() { return host.fakeSync().runBackground(true); }
    int waitOver() { return host.fakeSync().runBackground(); }
    // The wall clock, and the local time the history's stamps are made of.
    void clock(std::int64_t wall) {
        host.fakeSync().setWallClock(wall);
        const std::time_t when = static_cast<std::time_t>(wall / 1000);
        std::tm t{};
        localtime_r(&when, &t);
        host.setLocalTime({t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec});
    }
    // Opens the book (100 lines, linesPerPage of them a page) at page, as opening a file does.
    void open(int page, int linesPerPage = 1) {
        app.state.LoadedBookPath = book;
        test::LayOutChunks(app, {test::NumberedLines(1, 100)}, linesPerPage);
        ShowPage(app, page);
        SharePositionsOfOpenedBook(app);
    }
    // Opens the book, reads to page at wall and leaves it, and the run shares it.
    void readTo(int page, std::int64_t wall) {
        open(1);
        clock(wall);
        saveAt(page);
        run();
    }
    // Reads on to page and leaves the book: the place is saved and written.
    void saveAt(int page) {
        ShowPage(app, page);
        SaveLeftBookPosition(app);
    }
    std::string historyPercent() const {
        const auto& r = app.state.HistoryRecords;
        return r.size() >= 2 ? r[1] : std::string();
    }
    std::vector<std::string> historyRows() {
        FillFromHistory(app);
        std::vector<std::string> rows;
        for (const ListItem& top : ListPanelOf(app).entries())
            for (const ListItem& child : top.children)
                rows.push_back(child.text);
        return rows;
    }
    const std::string& status() { return PositionSyncOf(app).status; }
};

bool contains(const std::vector<std::string>& rows, const std::string& text) {
    for (const std::string& row : rows)
        if (row.find(text) != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST(PositionSync, IsOffUntilAPlaceIsSet) {
    test::TempDir home;
    FakeHost host{home.path()};
    App app{host};
    StartSharingPositions(app);
    EXPECT_FALSE(PositionSyncOf(app).enabled);
    EXPECT_FALSE(app.state.HistoryWritten);
    EXPECT_EQ(host.fakeSync().runBackground(), 0);
    EXPECT_FALSE(std::filesystem::exists(home.file("SyncMachine.txt")));
}

TEST(PositionSync, TheOtherMachineOpensAtThePageLeftAndBothPlacesSurviveReadingApart) {
    test::TempDir shared;
    Machine a(shared.path(), kStart);
    Machine b(shared.path(), kStart);
    ASSERT_NE(ReadFileBytes(a.home.file("SyncMachine.txt")), ReadFileBytes(b.home.file("SyncMachine.txt")));

    a.open(1);
    a.run();
    a.clock(kStart + kMinute);
    a.saveAt(40);
    a.run();
    EXPECT_NE(a.status().find("上次同步成功"), std::string::npos) << a.status();

    // B opens its own copy (another path) and lands on page 40, saying where from.
    b.clock(kStart + 2 * kMinute);
    b.open(1);
    b.run();
    EXPECT_EQ(b.app.state.CurrentPage, 40);
    EXPECT_NE(b.host.title().find("位置来自"), std::string::npos) << b.host.title();
    EXPECT_EQ(b.historyPercent().substr(0, 8), "...40%|:");
    EXPECT_EQ(RecordPath(b.app.state.HistoryRecords[0]), b.book);

    // The folder goes away (a drive not mounted); both read on apart.
    std::filesystem::rename(shared.path(), shared.path() + "-away");
    a.clock(kStart + 3 * kMinute);
    a.saveAt(45);
    a.run();
    b.clock(kStart + 4 * kMinute);
    b.saveAt(60);
    b.run();
    EXPECT_NE(b.status().find("同步失败"), std::string::npos) << b.status();
    EXPECT_THAT(b.host.fakeSync().waitingDelays(), ::testing::Contains(5000)); // retried later
    EXPECT_EQ(b.app.state.CurrentPage, 60);                                    // reading went on

    // Back: the retries push; the newer place wins, the other is offered.
    std::filesystem::rename(shared.path() + "-away", shared.path());
    a.waitOver();
    b.waitOver();
    EXPECT_NE(b.status().find("上次同步成功"), std::string::npos) << b.status();
    EXPECT_EQ(b.historyPercent().substr(0, 8), "...60%|:");
    EXPECT_TRUE(contains(b.historyRows(), "45%|:|另一台电脑的位置"))
        << ::testing::PrintToString(b.historyRows());
    RequestSync(a.app);
    a.run();
    EXPECT_EQ(a.historyPercent().substr(0, 8), "...60%|:");
    EXPECT_FALSE(contains(a.historyRows(), "另一台电脑的位置"));
    // A took B's place, but A's own file still holds 45: B keeps offering it.
    RequestSync(b.app);
    b.run();
    EXPECT_TRUE(contains(b.historyRows(), "45%|:|另一台电脑的位置"));

    // A double click on the offer (the book's third row) goes there; it is not B's to delete.
    ListPanel& list = ListPanelOf(b.app);
    list.HoverAt(b.app, 10, 2 * ListPanel::kRowHeight + 8);
    ASSERT_EQ(list.Selection(), (ItemPos{1, 2, 0}));
    list.DeleteBookmark(b.app);
    EXPECT_TRUE(b.host.messages().empty());
    OpenHistoryEntry(b.app);
    EXPECT_EQ(b.app.state.CurrentPage, 45);
}

TEST(PositionSync, ANewerPlaceMovesTheOpenedBookOnlyUntilAPageIsTurned) {
    test::TempDir shared;
    Machine a(shared.path(), kStart);
    Machine b(shared.path(), kStart);
    a.readTo(70, kStart + kMinute);
    b.clock(kStart + 2 * kMinute);
    b.open(1);
    b.saveAt(3); // B turned pages before the run came back: its place stays
    b.run();
    EXPECT_EQ(b.app.state.CurrentPage, 3);
    EXPECT_TRUE(contains(b.historyRows(), "70%|:|另一台电脑的位置"));
}

// The place comes back while the book's chapters are still being found (a
// load guard is up): the move waits for the guard to go, and then happens.
TEST(PositionSync, ANewerPlaceWaitsForTheOpenedBooksWorkToEnd) {
    test::TempDir shared;
    Machine a(shared.path(), kStart);
    Machine b(shared.path(), kStart);
    a.readTo(70, kStart + kMinute);
    b.clock(kStart + 2 * kMinute);
    b.open(1);
    b.app.state.LoadInProgress = true;
    b.run();
    EXPECT_EQ(b.app.state.CurrentPage, 1);
    b.app.state.LoadInProgress = false;
    b.waitOver();
    EXPECT_EQ(b.app.state.CurrentPage, 70);
}

// Another window or font lays the book out in other pages: the place's first
// line is found near its percentage's page.
TEST(PositionSync, ThePlaceIsTheSameTextUnderAnotherLayout) {
    test::TempDir shared;
    Machine a(shared.path(), kStart);
    a.readTo(40, kStart + kMinute); // page 40 of 100 begins with "L40"
    Machine b(shared.path(), kStart + 2 * kMinute);
    b.open(1, 3); // 34 pages of 3 lines: 40 % is page 13 (L37 to L39), L40 begins page 14
    b.run();
    EXPECT_EQ(b.app.state.CurrentPage, 14);
    EXPECT_EQ(b.app.state.PageFirstLine, "L40");
}

TEST(PositionSync, ARenamedCopyIsTheSameBookAndAGrownOneMatchesByTitleOnly) {
    test::TempDir shared;
    Machine a(shared.path(), kStart);
    a.readTo(25, kStart + kMinute);
    // B has the same novel with three more chapters: another key, the same title.
    Machine b(shared.path(), kStart + 2 * kMinute, novel() + "新章节\n");
    b.open(1);
    b.run();
    EXPECT_EQ(b.app.state.CurrentPage, 1); // not moved by a weaker match
    b.saveAt(2);
    b.run();
    EXPECT_TRUE(contains(b.historyRows(), "25%|:|另一台电脑的位置"));
    EXPECT_TRUE(contains(b.historyRows(), "按书名"));
}

TEST(PositionSync, HostilePeerFilesCostNothingButThemselves) {
    test::TempDir shared;
    Machine a(shared.path(), kStart);
    a.readTo(30, kStart + kMinute);
    Machine b(shared.path(), kStart + 2 * kMinute);
    const std::string id = ReadFileBytes(b.home.file("SyncMachine.txt")).substr(0, 32);
    const std::string key =
        MakeBookKey(PartialMd5(b.book).value(), std::filesystem::file_size(std::filesystem::path(b.book)));
    const std::string head = "tavrelo-positions\t1\nmachine\tx\tx\n";
    const std::string dir = shared.path() + "/tavrelo-sync/positions/";
    auto put = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(dir + name, std::ios::binary) << bytes;
    };
    put("huge.tsv", head + std::string(5u << 20, 'x'));
    put("garbage.tsv", std::string("\x00\xff\xfe garbage\n\n\t\t", 14));
    put("gbk.tsv", head + key + "\t" + std::to_string(kStart + 90 * kMinute) + "\tA\t99\t\xCA\xE9\t\n");
    put("future.tsv", head + key + "\t32503680000000\tA\t88\t小说\t\n");
    put("notes.txt", head + key + "\t" + std::to_string(kStart + 90 * kMinute) + "\tA\t77\t小说\t\n");
    // A conflict copy of B's own file is one more machine, not B.
    put(id + ".sync-conflict-20260101-000000-ABCDEFG.tsv", "tavrelo-positions\t1\nmachine\t" + id + "\tb\n" +
                                                               key + "\t" + std::to_string(kStart + 10) +
                                                               "\tA\t12\t小说\t\n");
    b.open(1);
    b.run();
    EXPECT_EQ(b.app.state.CurrentPage, 30);
    EXPECT_NE(b.status().find("上次同步成功"), std::string::npos) << b.status();
    const std::vector<std::string> rows = b.historyRows();
    EXPECT_FALSE(contains(rows, "99%")) << ::testing::PrintToString(rows);
    EXPECT_FALSE(contains(rows, "77%"));
    // The year-3000 place neither wins nor holds B's clock: B's next save is the newest.
    b.clock(kStart + 3 * kMinute);
    b.saveAt(31);
    b.run();
    EXPECT_EQ(b.historyPercent().substr(0, 8), "...31%|:");
    const auto own = ParsePositionsFile(ReadFileBytes(dir + id + ".tsv"));
    ASSERT_TRUE(own);
    ASSERT_EQ(own->records.size(), 1u);
    EXPECT_EQ(own->records[0].percent, "31");
    EXPECT_LT(own->records[0].stamp, kStart + 4 * kMinute);
}

TEST(PositionSync, AFailingServerIsRetriedWithBackOffWhileReadingGoesOn) {
    Machine a("", kStart);
    auto place = a.host.fakeSync().webDavPlace();
    place->refuseWrites = true;
    a.open(1);
    a.run();
    a.saveAt(10);
    // Each failed push waits twice as long as the one before, up to five minutes.
    std::vector<int> delays;
    for (int i = 0; i < 9; ++i) {
        a.host.fakeSync().runBackground(true);
        const std::vector<int> waiting = a.host.fakeSync().waitingDelays();
        ASSERT_EQ(waiting.size(), 1u);
        delays.push_back(waiting[0]);
        a.host.fakeSync().runBackground(); // the wait is over: the retry runs
    }
    EXPECT_EQ(delays, (std::vector<int>{5000, 10000, 20000, 40000, 80000, 160000, 300000, 300000, 300000}));
    EXPECT_NE(a.status().find("同步失败：服务器无响应"), std::string::npos);
    place->refuseWrites = false;
    a.waitOver();
    EXPECT_NE(a.status().find("上次同步成功"), std::string::npos);
    EXPECT_EQ(place->files.size(), 1u);
    EXPECT_EQ(a.host.fakeSync().waitingDelays(), std::vector<int>{});
}

TEST(PositionSync, ThreeMachinesSavingApartLoseNothing) {
    test::TempDir shared;
    std::vector<std::unique_ptr<Machine>> machines;
    for (int m = 0; m < 3; ++m)
        machines.push_back(std::make_unique<Machine>(shared.path(), kStart));
    // Thirty books each, saved in turns; the runs come back late and in bursts.
    for (int i = 0; i < 30; ++i) {
        for (int m = 0; m < 3; ++m) {
            Machine& machine = *machines[static_cast<std::size_t>(m)];
            const std::string name = "书/b" + std::to_string(m) + "-" + std::to_string(i) + ".txt";
            machine.home.write(name, novel(m * 100 + i));
            machine.book = machine.home.file(name);
            machine.clock(kStart + (i * 3 + m) * 1000);
            machine.open(1);
            machine.saveAt(1 + (i + m) % 99);
            if (i % 7 == m)
                machine.run();
        }
    }
    for (auto& machine : machines)
        machine->run();
    std::set<std::string> keys;
    for (const auto& entry : std::filesystem::directory_iterator(shared.path() + "/tavrelo-sync/positions")) {
        const auto file = ParsePositionsFile(ReadFileBytes(entry.path().string()));
        ASSERT_TRUE(file);
        for (const PositionRecord& r : file->records)
            keys.insert(r.key);
    }
    EXPECT_EQ(keys.size(), 90u);
}

} // namespace tav

namespace tav {

// The "同步" tab sets the place; the password goes to the password store,
// never into "Ebook.ini"; the sync starts at once and the tab says how it went.
TEST(PositionSync, TheSettingsWindowSetsThePlaceAndKeepsThePasswordApart) {
    test::TempDir home;
    FakeHost host{home.path()};
    App app{host};
    host.fakeSync().setWallClock(kStart);
    OnSettingsCreated(app);
    EXPECT_NE(host.fakeSettings().syncStatus().find("未开启"), std::string::npos);
    host.fakeSettings().typeSyncFields({"", "https://dav.example/dav/", "reader", "s3cret"});
    ASSERT_TRUE(SaveSettingsAndClose(app));
    host.fakeSync().runBackground(true); // the password is kept off the GUI thread, then the sync starts
    EXPECT_EQ(ReadSetting(app, "其他", "同步地址"), "https://dav.example/dav/");
    EXPECT_EQ(ReadSetting(app, "其他", "同步用户"), "reader");
    EXPECT_EQ(ReadFileBytes(home.file("Ebook.ini")).find("s3cret"), std::string::npos);
    EXPECT_EQ(host.fakeSync().loadPassword("https://dav.example/dav/", "reader"), "s3cret");
    EXPECT_TRUE(PositionSyncOf(app).enabled);
    EXPECT_EQ(host.fakeSync().lastPlace().password, "s3cret");
    OnSettingsCreated(app);
    EXPECT_NE(host.fakeSettings().syncStatus().find("上次同步成功"), std::string::npos);
    EXPECT_EQ(host.fakeSettings().syncFields().password, ""); // never shown back

    // Emptied: the sync stops, and saves no longer ask for runs.
    host.fakeSettings().typeSyncFields({});
    ASSERT_TRUE(SaveSettingsAndClose(app));
    EXPECT_FALSE(PositionSyncOf(app).enabled);
    EXPECT_FALSE(app.state.HistoryWritten);
}

} // namespace tav
