/*
 * Runs one store through a whole life in a temporary directory: listing before anything exists,
 * writing, listing, reading, and writing again to see what is cleared. The steps build on each
 * other, since the last write must find the leftovers placed earlier. A second store on an absent
 * folder shows how a lost share differs from an empty one.
 */
#include "host/files/FolderSyncStore.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/time.h>

namespace tav {

namespace {

void makeOld(const std::string& path) {
    // Access and modification time are both set to a moment in 2001, so the file looks long
    // abandoned.
    const struct timeval old[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimes(path.c_str(), old);
}

} // namespace

// The shared folder of the position sync: whole files under tavrelo-sync/,
// hidden names left out of listings, a folder that is gone failing every call,
// and a crashed write's temporary cleared by the next write of the same file only.
TEST(FolderSyncStore, WritesWholeListsReadsAndClearsOnlyItsOwnLeftovers) {
    test::TempDir dir;
    FolderSyncStore store(dir.path());
    std::vector<std::string> names;
    // The shared folder exists but holds no positions yet: Missing, where an absent shared folder
    // gives Failed below.
    EXPECT_EQ(store.list("positions", names).status, StoreStatus::Missing);
    ASSERT_EQ(store.writeWhole("positions/me.tsv", "one").status, StoreStatus::Done);
    ASSERT_EQ(store.writeWhole("positions/me.tsv", "two").status, StoreStatus::Done);
    const std::string positions = dir.path() + "/tavrelo-sync/positions";
    dir.write("tavrelo-sync/positions/peer.tsv", "peer");
    dir.write("tavrelo-sync/positions/.me.tsv.tmp-abcdef", "crashed");
    // Keeps the time of its creation just now, so the next write must take it for one still in
    // progress.
    dir.write("tavrelo-sync/positions/.me.tsv.tmp-fresh1", "being written");
    dir.write("tavrelo-sync/positions/.peer.tsv.tmp-abcdef", "another machine's");
    makeOld(positions + "/.me.tsv.tmp-abcdef");
    makeOld(positions + "/.peer.tsv.tmp-abcdef");
    std::filesystem::create_directory(positions + "/sub");

    ASSERT_EQ(store.list("positions", names).status, StoreStatus::Done);
    // Sorted because a directory listing has no fixed order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"me.tsv", "peer.tsv"}));
    std::string bytes;
    ASSERT_EQ(store.read("positions/me.tsv", bytes, 100).status, StoreStatus::Done);
    EXPECT_EQ(bytes, "two");
    // "two" has three bytes; a limit of two fails the read instead of returning "tw".
    EXPECT_EQ(store.read("positions/me.tsv", bytes, 2).status, StoreStatus::Failed); // beyond the limit
    EXPECT_EQ(store.read("positions/none.tsv", bytes, 100).status, StoreStatus::Missing);

    ASSERT_EQ(store.writeWhole("positions/me.tsv", "three").status, StoreStatus::Done);
    EXPECT_FALSE(std::filesystem::exists(positions + "/.me.tsv.tmp-abcdef"));
    EXPECT_TRUE(std::filesystem::exists(positions + "/.me.tsv.tmp-fresh1"));
    EXPECT_TRUE(std::filesystem::exists(positions + "/.peer.tsv.tmp-abcdef"));

    FolderSyncStore gone(dir.path() + "/not-mounted");
    EXPECT_EQ(gone.list("positions", names).status, StoreStatus::Failed);
    EXPECT_EQ(gone.writeWhole("positions/me.tsv", "x").status, StoreStatus::Failed);
    // The write must not create the folder, or an unmounted share would be filled on the local
    // disk.
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/not-mounted"));
}

} // namespace tav
