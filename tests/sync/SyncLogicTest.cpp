/*
 * Checks the parts that let several machines share reading positions: book keys, the positions
 * file, stamps and the merge. A book's key is a digest of samples of its bytes followed by its
 * size. Positions are filed under such keys, stamped by a clock that only moves forward, and
 * merged by stamp across the files of the machines. Times and machine names are passed in as plain
 * values, so neither the real clock nor the real host decides a merge or an identity.
 */
#include "sync/BookKeys.h"
#include "sync/HybridClock.h"
#include "sync/MachineId.h"
#include "sync/MergePositions.h"
#include "sync/PartialMd5.h"
#include "sync/PositionsFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

namespace tav {

namespace {

// Byte i is (i * 7 + 3) % 256, so the run begins 3, 10, 17 and repeats after 256 bytes. The
// digests below belong to these bytes, so another formula would void them.
std::string pattern(std::size_t n) {
    std::string bytes(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>((i * 7 + 3) % 256);
    return bytes;
}

PositionRecord record(const std::string& key, std::int64_t stamp, const std::string& percent) {
    return {key, "书", percent, "", 'A', stamp};
}

const std::string kKeyA = std::string(32, 'a') + ":100";
const std::string kKeyB = std::string(32, 'b') + ":200";

} // namespace

// The values come from the published definition, computed apart from this
// program: samples of 1 KiB at 0 and 1024 * 4^i, the last one short.
TEST(PartialMd5, MatchesTheDefinitionOtherReadersUse) {
    // The sizes sit around the edges of the samples: 1024 fills the first, 1025 adds a second of
    // one byte, 4096 stops just before the third, and 5000 gives the third 904 bytes. From 20000
    // on, each size reaches one sample further, at 16384, 65536, 262144 and 1048576.
    struct Case {
        std::size_t size;
        const char* md5;
    } cases[] = {
        {0, "d41d8cd98f00b204e9800998ecf8427e"},       {1, "8666683506aacd900bbd5a74ac4edf68"},
        {1023, "6f8c42978a120e01a68357829a2d0d77"},    {1024, "a66351d9c8f941b70a02eaf9c41e69c3"},
        {1025, "ee57403eb3428e1a0be41fad4a70b174"},    {4096, "23398bb02c75378fb86bf1b62d860dee"},
        {5000, "0f483c3b1984e43962e4e95f554b18c4"},    {20000, "d105289f5617c241f52a191c6b2fc809"},
        {70000, "8920c8d2ad7ffd8c0c7a0b742578561b"},   {300000, "7f79a1051a44620f9633d5a081d3f5b6"},
        {1100000, "6f50fffb89716241b7da5f559c48ac34"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string bytes = pattern(c.size);
        EXPECT_EQ(PartialMd5OfBytes(bytes), c.md5);
        dir.write("book.txt", bytes);
        EXPECT_EQ(PartialMd5(dir.file("book.txt")).value_or("none"), c.md5);
    }
    EXPECT_FALSE(PartialMd5(dir.file("missing.txt")));
    EXPECT_FALSE(PartialMd5(dir.path())); // a directory is no book
}

TEST(BookKeys, HashesABookOnceAndAgainOnlyWhenItChanges) {
    test::TempDir dir;
    dir.write("a.txt", pattern(5000));
    dir.write("copy.txt", pattern(5000));
    BookKeys keys;
    const auto a = keys.KeyOf(dir.file("a.txt"));
    ASSERT_TRUE(a);
    EXPECT_EQ(*a, "0f483c3b1984e43962e4e95f554b18c4:5000");
    EXPECT_EQ(keys.KeyOf(dir.file("copy.txt")), a); // another path, the same book
    EXPECT_EQ(keys.KeyOf(dir.file("a.txt")), a);
    // Two hashes for three calls: the cache goes by path, so the copy is hashed too, while the
    // second call for a.txt is answered from the cache.
    EXPECT_EQ(keys.Hashed(), 2);
    ASSERT_TRUE(keys.Save(dir.file("keys.tsv")));

    // A later run takes the keys from the cache.
    BookKeys later;
    ASSERT_TRUE(later.Load(dir.file("keys.tsv")));
    EXPECT_EQ(later.KeyOf(dir.file("a.txt")), a);
    EXPECT_EQ(later.Hashed(), 0);
    // A web novel that grew is another book.
    dir.write("a.txt", pattern(6000));
    const auto grown = later.KeyOf(dir.file("a.txt"));
    ASSERT_TRUE(grown);
    EXPECT_NE(*grown, *a);
    EXPECT_EQ(later.Hashed(), 1);
    EXPECT_FALSE(later.KeyOf(dir.file("gone.txt")));

    // A damaged cache costs its damaged lines only.
    dir.write("bad.tsv", "garbage\n\t\t\t\n" + dir.file("copy.txt") + "\t5000\tx\t" + *a + "\n");
    BookKeys damaged;
    EXPECT_FALSE(damaged.Load(dir.file("bad.tsv")));
    EXPECT_EQ(damaged.KeyOf(dir.file("copy.txt")), a);
}

TEST(PositionsFile, RoundTripsEveryFieldWithItsEscapes) {
    PositionsFile file{"0123456789abcdef", "桌面\t电脑", {}};
    file.records.push_back({kKeyA, "标题\\有\t制表\n换行", "26.9737", "第一行\r文字", 'M', 1767225600123});
    file.records.push_back({kKeyB, "", "100", "", 'A', 0});
    const std::string text = FormatPositionsFile(file);
    EXPECT_EQ(text.substr(0, text.find('\n')), "tavrelo-positions\t1");
    // One line break each for the header, the machine line and the two records; an unescaped one
    // in the title would make five.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
    const auto back = ParsePositionsFile(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->machine, file.machine);
    EXPECT_EQ(back->name, file.name);
    EXPECT_EQ(back->records, file.records);
}

TEST(PositionsFile, ReadsWhatItCanOfDamagedOrForeignFiles) {
    const std::string head = "tavrelo-positions\t1\nmachine\tpeer\tpc\n";
    // A line holds key, stamp, kind, percent, title and text, an order unlike the struct's. The
    // last field is empty here, but its tab is required: the case with a field missing lacks just
    // that tab.
    const std::string good = kKeyA + "\t5\tA\t12.5\t书\t\n";
    struct Case {
        const char* what;
        // A string with its length, since the garbage case ends in two zero bytes that a plain
        // literal pointer would lose.
        std::string bytes;
        int records; // -1: not a positions file at all
    } cases[] = {
        {"empty", "", -1},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0", 10), -1},
        {"no machine line", "tavrelo-positions\t1\n" + good, -1},
        {"another program's header", "positions\t1\nmachine\tpeer\tpc\n" + good, -1},
        {"good", head + good, 1},
        {"CR LF lines", "tavrelo-positions\t1\r\nmachine\tpeer\tpc\r\n" + kKeyA + "\t5\tA\t12.5\t书\t\r\n",
         1},
        {"a later version's extra fields",
         "tavrelo-positions\t2\nmachine\tpeer\tpc\tx\n" + kKeyA + "\t5\tA\t12.5\t书\t\tmore\tfields\n", 1},
        {"GBK title", head + kKeyA + "\t5\tA\t12.5\t\xCA\xE9\t\n" + good, 1},
        {"a field missing", head + kKeyA + "\t5\tA\t12.5\t书\n" + good, 1},
        {"bad key", head + "xyz:1\t5\tA\t12.5\t书\t\n" + good, 1},
        {"bad kind", head + kKeyA + "\t5\tQ\t12.5\t书\t\n" + good, 1},
        {"bad percent", head + kKeyA + "\t5\tA\t-1\t书\t\n" + kKeyA + "\t5\tA\t1e9\t书\t\n" + good, 1},
        {"bad stamp",
         head + kKeyA + "\t-5\tA\t1\t书\t\n" + kKeyA + "\t99999999999999999\tA\t1\t书\t\n" + good, 1},
        {"over-long title", head + kKeyA + "\t5\tA\t1\t" + std::string(5000, 'x') + "\t\n" + good, 1},
        {"broken escape", head + kKeyA + "\t5\tA\t1\t书\\q\t\n" + good, 1},
        {"no last line break", head + kKeyA + "\t5\tA\t12.5\t书\t", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = ParsePositionsFile(c.bytes);
        if (c.records < 0) {
            EXPECT_FALSE(file);
            continue;
        }
        ASSERT_TRUE(file);
        // In the damaged cases the bad lines stand before the good one, so a count of 1 means they
        // were dropped whole and reading went on. The assert also guards records[0] below.
        ASSERT_EQ(static_cast<int>(file->records.size()), c.records);
        EXPECT_EQ(file->records[0].percent, "12.5");
    }
}

TEST(HybridClock, NeverGoesBackAndIsNotDraggedByAWrongClock) {
    HybridClock clock;
    // Each stamp is the larger of the given time and the last stamp plus one, so 500 after 1001
    // gives 1002.
    EXPECT_EQ(clock.Next(1000), 1000);
    EXPECT_EQ(clock.Next(1000), 1001); // two saves in one millisecond
    EXPECT_EQ(clock.Next(500), 1002);  // the wall clock stepped back
    clock.Observe(5000, 1000);         // a peer a little ahead
    EXPECT_EQ(clock.Next(1100), 5001);
    const std::int64_t year3000 = 32503680000000;
    clock.Observe(year3000, 2000); // far in the future: not taken in
    // Had the year 3000 been taken in, this would give 32503680000001. The last stamp was 5001, so
    // the wall clock leads again.
    EXPECT_EQ(clock.Next(6000), 6000);
    EXPECT_EQ(RankedStamp(year3000, 6000), 0);
    EXPECT_EQ(RankedStamp(6000 + kFarFutureMs, 6000), 6000 + kFarFutureMs);
}

TEST(MergePositions, NewestWinsAndAnotherMachinesDifferingPlaceIsKept) {
    const std::int64_t now = 1767225600000;
    std::vector<SourceFile> files{
        {"me.tsv", {"me", "home", {record(kKeyA, now - 5000, "10"), record(kKeyB, now - 100, "50")}}},
        {"work.tsv", {"work", "office", {record(kKeyA, now - 1000, "40"), record(kKeyB, now - 900, "50")}}},
        // A conflict copy a sync program made is one more machine.
        {"work.sync-conflict-20260101-000000-ABCDEFG.tsv",
         {"work", "office", {record(kKeyA, now - 3000, "30")}}},
        // A wrong clock in the year 3000 does not win.
        {"broken.tsv", {"broken", "old-pc", {record(kKeyA, 32503680000000, "99")}}},
    };
    const auto merged = MergePositions(files, now);
    const MergedBook& a = merged.at(kKeyA);
    EXPECT_EQ(a.newest.file, "work.tsv");
    EXPECT_EQ(a.newest.record.percent, "40");
    ASSERT_TRUE(a.other);
    // The other place is the newest one that differs from the winner's: 30 at now - 3000 beats 10
    // at now - 5000. The copy bears the winner's machine id, work, and must not be passed over for
    // that.
    EXPECT_EQ(a.other->file, "work.sync-conflict-20260101-000000-ABCDEFG.tsv");
    EXPECT_EQ(a.other->record.percent, "30");
    // The same place everywhere offers nothing.
    const MergedBook& b = merged.at(kKeyB);
    EXPECT_EQ(b.newest.file, "me.tsv");
    EXPECT_FALSE(b.other);

    // Equal stamps: every machine picks the same record, whatever the order.
    std::vector<SourceFile> tie{{"x.tsv", {"x", "x", {record(kKeyA, 7, "1")}}},
                                {"y.tsv", {"y", "y", {record(kKeyA, 7, "2")}}}};
    EXPECT_EQ(MergePositions(tie, now).at(kKeyA).newest.file, "y.tsv");
    std::swap(tie[0], tie[1]);
    EXPECT_EQ(MergePositions(tie, now).at(kKeyA).newest.file, "y.tsv");

    const auto titles = NewestByTitle(files, now);
    // Both books bear this title. Key B is stamped now - 100 and key A at best now - 1000, as the
    // year 3000 must not count here either.
    EXPECT_EQ(titles.at("书").record.key, kKeyB); // the newest record of that title
}

TEST(MachineId, IsMadeOnceAndAnewOnAnotherMachine) {
    test::TempDir dir;
    const std::string file = dir.file("SyncMachine.txt");
    int made = 0;
    auto newId = [&made] { return "id" + std::to_string(++made) + "0000000000"; };
    const MachineIdentity first = EnsureMachineIdentity(file, "machine-1", "home", newId);
    EXPECT_EQ(first.id, "id10000000000");
    EXPECT_EQ(first.name, "home");
    EXPECT_EQ(EnsureMachineIdentity(file, "machine-1", "home", newId).id, first.id);
    EXPECT_EQ(dir.read("SyncMachine.txt").find("machine-1"), std::string::npos); // not kept in the clear
    // The run directory copied to another computer, or the host renamed.
    EXPECT_EQ(EnsureMachineIdentity(file, "machine-2", "home", newId).id, "id20000000000");
    EXPECT_EQ(EnsureMachineIdentity(file, "machine-2", "laptop", newId).id, "id30000000000");
    dir.write("SyncMachine.txt", "../../etc\tgarbage\n");
    EXPECT_EQ(EnsureMachineIdentity(file, "machine-2", "laptop", newId).id, "id40000000000");
    // Five calls made four ids: only the repeat with the same machine and name took the stored
    // one.
    EXPECT_EQ(made, 4);
}

} // namespace tav
