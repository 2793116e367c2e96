/*
 * Runs ZipReader against archives built on the spot and compares what it reports and writes with
 * exact expected values. The fixture gives each test a temporary directory, one reader and a
 * target path inside that directory. Archives come from minizip's writer when well-formed input is
 * wanted, and from BuildRawZip when names, sizes or CRCs must be ones that writer would not
 * produce. The usual path is build, Open, set limits or callbacks, extract, then compare the
 * result code, the counts and a snapshot of the target tree. Tests that change reader settings
 * inside a loop set or clear them on each pass, so one case does not lean on the one before.
 */
#include "book/zip/ZipReader.h"

#include "book/zip/ZipListing.h"
#include "book/zip/ZipPath.h"
#include "host/text/GbkCodec.h"
#include "tests/book/zip/ArchiveWriter.h"
#include "tests/book/zip/FileTree.h"
#include "tests/book/zip/RawZip.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>

namespace tav {
namespace {

using test::ArchiveWriter;
using test::BuildRawZip;
using test::RawEntry;
namespace fs = std::filesystem;

// A missing root gives an empty map, so a test can compare the target with an exact map even when
// nothing was created there.
std::map<std::string, std::string> tree(const std::string& root) {
    return test::FileTree(root);
}

// Joins the copies with nothing between them; a count of zero or less gives an empty string.
std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// GoogleTest builds a new fixture for each test, so the directory, the reader and its settings are
// not shared between tests. They are shared between the passes of a loop inside one test, which is
// why such loops clear the target themselves.
struct ZipReaderTest : ::testing::Test {
    test::TempDir dir;
    ZipReader reader;
    // Initialised from dir, so it must stay declared after it: members are built in declaration
    // order.
    std::string target = dir.file("out");

    // Closes the writer before handing out the path, because the central directory reaches the
    // disk only then and the reader could not open the archive without it. The destructor's second
    // close finds a null handle and does nothing. The check is an EXPECT since an ASSERT cannot be
    // used in a function that returns a value.
    std::string archive(const std::string& name, const std::vector<ArchiveWriter::Entry>& entries,
                        const std::string& comment = {}) {
        ArchiveWriter writer(dir.file(name));
        for (const auto& e : entries)
            writer.add(e);
        EXPECT_TRUE(writer.close(comment));
        return dir.file(name);
    }
    std::string rawArchive(const std::string& name, const std::vector<RawEntry>& entries) {
        dir.write(name, BuildRawZip(entries));
        return dir.file(name);
    }

    // ExtractAll with an empty filter; the result code, with total and done.
    struct Extracted {
        int result, total, done;
    };
    // Takes the filter by value because ExtractAll rewrites its filter argument; a test that wants
    // to see the rewritten text calls ExtractAll itself.
    Extracted extract(std::string filter = {}) {
        Extracted e{};
        e.result = reader.ExtractAll(target, filter, e.total, e.done);
        return e;
    }

    // An EPUB-shaped archive: "/" separators, directory entries, a root entry
    // and an empty file.
    std::string epubLike() {
        // Tests use the order and number of these eight entries: index 0 is the stored one (level
        // 0), 5 the deflated chapter and 7 the empty file. Adding or moving an entry means
        // changing the indexes and the counts of 8 elsewhere.
        return archive("book.epub", {{"mimetype", "application/epub+zip", {}, false, 0},
                                     {"META-INF/", ""},
                                     {"META-INF/container.xml", "<container/>"},
                                     {"OEBPS/", ""},
                                     {"OEBPS/Text/", ""},
                                     {"OEBPS/Text/ch1.xhtml", repeat("<p>第一章</p>\n", 500)},
                                     {"OEBPS/toc.ncx", "<ncx/>"},
                                     {"OEBPS/Text/empty.css", ""}});
    }
};

// "OEBPS/Text/" is in the result because ch1.xhtml needs it as a parent, not because the archive
// has an entry for it; the next test shows the difference.
TEST_F(ZipReaderTest, UnpacksAnEpubShapedArchive) {
    ASSERT_TRUE(reader.Open(epubLike()));
    const Extracted e = extract();
    EXPECT_EQ(e.result, kZipExtractDone);
    EXPECT_EQ(e.total, 8);
    EXPECT_EQ(e.done, 8); // directory entries and the empty file count as handled
    const std::map<std::string, std::string> expected{
        {"mimetype", "application/epub+zip"},
        {"META-INF/", ""},
        {"META-INF/container.xml", "<container/>"},
        {"OEBPS/", ""},
        {"OEBPS/Text/", ""},
        {"OEBPS/Text/ch1.xhtml", repeat("<p>第一章</p>\n", 500)},
        {"OEBPS/toc.ncx", "<ncx/>"},
    }; // the empty file counts as a directory and is not created
    // Comparing whole maps fails on a surplus file as well as on a missing or altered one.
    EXPECT_EQ(tree(target), expected);
    EXPECT_TRUE(reader.Close());
    EXPECT_FALSE(reader.IsOpen());
}

// "OEBPS/Text/" creates its parent "OEBPS" but not "Text" itself, and "OEBPS/" alone would create
// nothing below the target. Both still count as done.
TEST_F(ZipReaderTest, DirectoryEntriesMakeOnlyTheirParents) {
    ASSERT_TRUE(reader.Open(archive("dirs.zip", {{"OEBPS/", ""}, {"OEBPS/Text/", ""}})));
    EXPECT_EQ(extract().done, 2);
    EXPECT_EQ(tree(target), (std::map<std::string, std::string>{{"OEBPS/", ""}}));
}

// The filter is empty and the last argument false, so each of the eight entries is listed, in
// archive order; the indexes below rely on that order.
TEST_F(ZipReaderTest, DescribesEveryEntry) {
    ASSERT_TRUE(reader.Open(epubLike()));
    std::vector<ZipEntryInfo> list;
    std::string filter;
    ASSERT_EQ(reader.ListEntries(list, filter, false), 8);

    const std::string chapter = repeat("<p>第一章</p>\n", 500);
    ZipEntryInfo expected;
    expected.IsFile = true;
    expected.Name = "ch1.xhtml";
    expected.Directory = "OEBPS/Text";
    expected.UncompressedSize = static_cast<std::int64_t>(chapter.size());
    // Copied from the result so that the comparison of the whole struct tests the other fields;
    // the two checks after it bound this one.
    expected.CompressedSize = list[5].CompressedSize; // whatever deflate made of it
    // The writer's default date has month 5 counted from 0, which is June and reads back as 6.
    // Seconds are stored halved: 7 becomes 3, and 3 reads back as 6.
    expected.Modified = {2022, 6, 14, 12, 30, 6};     // DOS times keep even seconds
    expected.Crc = CrcText(test::rawzip::crcOf(chapter));
    EXPECT_EQ(list[5], expected);
    EXPECT_GT(list[5].CompressedSize, 0);
    EXPECT_LT(list[5].CompressedSize, list[5].UncompressedSize);

    struct Case {
        std::size_t index;
        bool isFile;
        const char* directory;
        const char* name;
    };
    const Case cases[] = {
        {0, true, "", "mimetype"},
        {1, false, "", "META-INF"},
        {3, false, "", "OEBPS"},
        {4, false, "OEBPS", "Text"},
        {7, false, "OEBPS/Text", "empty.css"}, // CRC 0 and size 0: a directory
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(list[c.index].IsFile, c.isFile);
        EXPECT_EQ(list[c.index].Directory, c.directory);
        EXPECT_EQ(list[c.index].Name, c.name);
    }
    // The CRC-32 of no data is 0, and CrcText turns 0 into an empty string.
    EXPECT_EQ(list[7].Crc, "");
    EXPECT_EQ(list[0].CompressedSize, list[0].UncompressedSize); // stored
}

// Zero stands for "no CRC" and gives an empty text; other values are padded to eight upper-case
// hexadecimal digits.
TEST_F(ZipReaderTest, CrcTextHasEightDigitsOrNone) {
    EXPECT_EQ(CrcText(0), "");
    EXPECT_EQ(CrcText(0x1), "00000001");
    EXPECT_EQ(CrcText(0x0ABCDEF0), "0ABCDEF0");
    EXPECT_EQ(CrcText(0xDEADBEEF), "DEADBEEF");

    // An entry whose CRC-32 is below 0x10000000 keeps its leading zero.
    std::string data;
    // Tries "0x", "1x", "2x" and so on until a CRC has a zero as its top hexadecimal digit, which
    // about one in sixteen does. The test for empty data is needed to start the loop: the CRC of
    // an empty string is 0, already below the bound.
    for (int i = 0; test::rawzip::crcOf(data) >= 0x10000000u || data.empty(); ++i)
        data = std::to_string(i) + "x";
    ASSERT_TRUE(reader.Open(archive("small-crc.zip", {{"a.txt", data}})));
    std::vector<ZipEntryInfo> list;
    std::string filter;
    ASSERT_EQ(reader.ListEntries(list, filter, false), 1);
    EXPECT_EQ(list[0].Crc.size(), 8u);
    EXPECT_EQ(list[0].Crc[0], '0');
    EXPECT_EQ(list[0].Crc, CrcText(test::rawzip::crcOf(data)));
}

// Backslashes become "/", pairs of "/" fold once from left to right, and one trailing "/" is
// dropped. In "a///b" the first two fold and the third is copied, leaving "a//b"; "a/b//" becomes
// "a/b/" and then "a/b". A single leading "/" before a name is kept, as the "/Text" case of the
// listing test shows.
TEST(NormalizeZipPath, FoldsSeparators) {
    struct Case {
        std::string path, expected;
    };
    const Case cases[] = {
        {"", ""},
        {"/", ""},
        {"\\", ""},
        {"OEBPS/", "OEBPS"},
        {"OEBPS\\Text\\ch1.xhtml", "OEBPS/Text/ch1.xhtml"},
        {"a//b", "a/b"},
        {"a///b", "a//b"}, // one pass
        {"a/b//", "a/b"},  // "//" folds, then one trailing "/" goes
        {"目录\\a", "目录/a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(NormalizeZipPath(c.path), c.expected);
    }
}

// Only a whole component ".." is refused, so "..a/b.." passes. "a/.." is refused although it would
// end at the target itself: the rule looks at components and does not work out where the path
// leads. Drive prefixes, a leading "/", an empty path and a NUL byte are refused too. The NUL case
// passes its length, 3, because a plain literal would end at the NUL.
TEST(IsContainedZipPath, RefusesWhatCouldLeaveTheTarget) {
    struct Case {
        std::string path;
        bool contained;
    };
    const Case cases[] = {
        {"a.txt", true},
        {"OEBPS/Text/ch1.xhtml", true},
        {"..a/b..", true},
        {"./a", true},
        {"", false},
        {"/etc/passwd", false},
        {"C:/x.dll", false},
        {"c:x", false},
        {"..", false},
        {"../x", false},
        {"a/../../x", false},
        {"a/..", false},
        {std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsContainedZipPath(c.path), c.contained);
    }
}

// With no conflict routine set, an existing file is replaced without a question. The old content
// is longer than the new, so a write that did not truncate would leave its tail and fail the
// comparison.
TEST_F(ZipReaderTest, OverwritesAnExistingFile) {
    fs::create_directories(target + "/OEBPS");
    std::ofstream(target + "/OEBPS/toc.ncx") << "an older and longer navigation file";
    ASSERT_TRUE(reader.Open(epubLike()));
    EXPECT_EQ(extract().result, kZipExtractDone);
    EXPECT_EQ(tree(target)["OEBPS/toc.ncx"], "<ncx/>");
}

// Text, a missing path and a directory all make Open return false, and the reader stays usable in
// its closed state: the count is -1, listings are empty, and extraction reports success with
// nothing done.
TEST_F(ZipReaderTest, WithoutAnArchiveNothingHappens) {
    dir.write("plain.TXT", "第一章 这不是压缩文件。\r\n");
    EXPECT_FALSE(reader.Open(dir.file("plain.TXT")));
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_FALSE(reader.Open(dir.file("missing.epub")));
    EXPECT_FALSE(reader.Open(dir.path())); // a directory

    EXPECT_EQ(reader.GetEntryCount(), -1);
    EXPECT_EQ(reader.GetGlobalComment(), "");
    // Starts with one element so that the check below shows the list is cleared even when there is
    // no archive to read.
    std::vector<ZipEntryInfo> list(1);
    std::string filter = "OEBPS/";
    EXPECT_EQ(reader.ListEntries(list, filter, true), 0);
    EXPECT_TRUE(list.empty());
    const Extracted e = extract();
    EXPECT_EQ(e.result, kZipExtractDone);
    EXPECT_EQ(e.total, -1);
    EXPECT_EQ(e.done, 0);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(reader.Close());
}

// The filter is looked for in the directory part, ignoring case and anywhere in it. "OEBPS"
// therefore finds "oebps/Text" but not "Images/OEBPS.png", whose directory is "Images", and "meta"
// finds "META-INF". An empty filter still leaves out "mimetype", which lies in the root.
TEST_F(ZipReaderTest, ListsEntriesBelowADirectoryFilter) {
    ASSERT_TRUE(reader.Open(archive("filter.zip", {{"mimetype", "x"},
                                                   {"OEBPS/a.xhtml", "a"},
                                                   {"oebps/Text/b.xhtml", "b"},
                                                   {"META-INF/c.xml", "c"},
                                                   {"Images/OEBPS.png", "d"}})));
    struct Case {
        std::string filter, normalised;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"OEBPS/", "OEBPS", {"a.xhtml", "b.xhtml"}},
        {"\\Text\\", "/Text", {"b.xhtml"}},                     // Windows separators fold to "/"
        {"", "", {"a.xhtml", "b.xhtml", "c.xml", "OEBPS.png"}}, // every entry below the root
        {"meta", "meta", {"c.xml"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        std::vector<ZipEntryInfo> list;
        // ListEntries writes the normalised filter back into its argument, so each case works on a
        // copy and checks it afterwards.
        std::string filter = c.filter;
        const int count = reader.ListEntries(list, filter, true);
        std::vector<std::string> names;
        for (const auto& e : list)
            names.push_back(e.Name);
        EXPECT_EQ(count, static_cast<int>(names.size()));
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(filter, c.normalised);
    }
    std::vector<ZipEntryInfo> all;
    // With false as the last argument the filter selects nothing: all five entries are listed, the
    // root one included.
    std::string unused = "OEBPS";
    EXPECT_EQ(reader.ListEntries(all, unused, false), 5);
}

// A filter with a dot in it is taken as one file and compared with the whole path, ignoring case;
// "mimetype." has a dot but matches no entry, so nothing is written. A filter without one matches
// as part of a path, which is why "OEBPS" also takes "Other/OEBPS-notes/n.txt". Files keep the
// case the archive gives them, so the last case expects both "OEBPS/" and "oebps/" and needs a
// case-sensitive file system.
TEST_F(ZipReaderTest, ExtractFilterSelectsAFileOrADirectory) {
    const std::string path = archive("filter.zip", {{"mimetype", "x"},
                                                    {"OEBPS/Text/ch1.xhtml", "one"},
                                                    {"OEBPS/Text/ch2.xhtml", "two"},
                                                    {"oebps/toc.ncx", "toc"},
                                                    {"Other/OEBPS-notes/n.txt", "n"},
                                                    {"META-INF/container.xml", "c"}});
    struct Case {
        std::string filter, lowered;
        std::map<std::string, std::string> written;
        int done;
    };
    const Case cases[] = {
        {"OEBPS/Text/CH1.xhtml",
         "oebps/text/ch1.xhtml",
         {{"OEBPS/", ""}, {"OEBPS/Text/", ""}, {"OEBPS/Text/ch1.xhtml", "one"}},
         1},
        {"mimetype.", "mimetype.", {}, 0}, // an extension, but no such entry
        {"OEBPS",
         "oebps",
         {{"OEBPS/", ""},
          {"OEBPS/Text/", ""},
          {"OEBPS/Text/ch1.xhtml", "one"},
          {"OEBPS/Text/ch2.xhtml", "two"},
          {"oebps/", ""},
          {"oebps/toc.ncx", "toc"},
          {"Other/", ""},
          {"Other/OEBPS-notes/", ""},
          {"Other/OEBPS-notes/n.txt", "n"}},
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        // Files of the case before would otherwise show up in this one's tree.
        fs::remove_all(target);
        ASSERT_TRUE(reader.Open(path));
        std::string filter = c.filter;
        int total = 0;
        int done = 0;
        EXPECT_EQ(reader.ExtractAll(target, filter, total, done), kZipExtractDone);
        EXPECT_EQ(filter, c.lowered);
        // The total counts the archive's entries, not the selected ones, so it is 6 whatever the
        // filter; only done follows the selection.
        EXPECT_EQ(total, 6);
        EXPECT_EQ(done, c.done);
        EXPECT_EQ(tree(target), c.written);
    }
}

// Refused entries are passed over without ending the run: the result is still kZipExtractDone, and
// of the eleven entries only "ok.txt" counts as done. Even "../" is not counted, though a
// directory entry with an accepted name would be.
TEST_F(ZipReaderTest, NeverWritesOutsideTheTarget) {
    // Both files would lie beside the target, not in it: the target is "out" in the same
    // directory, so "../victim.txt" from there names exactly this path.
    const std::string victim = dir.file("victim.txt");
    const std::string absolute = dir.file("absolute.txt");
    const std::string longName(300, 'n');
    // The NUL case needs its length spelled out: "ok" and the NUL are 3 bytes and
    // "/../../victim.txt" is 17, together 20. The long path is 2100 times "d/", 4200 bytes, above
    // Linux's 4096.
    const std::vector<RawEntry> entries{
        {"../victim.txt", "x"},
        {"..\\victim.txt", "x"},
        {"a/../../victim.txt", "x"},
        {"C:/victim.txt", "x"},
        {absolute, "x"},                  // an absolute path
        {"\\" + absolute.substr(1), "x"}, // the same with a Windows separator
        {std::string("ok\0/../../victim.txt", 20), "x"},
        {"deep/" + longName, "x"},           // a component longer than a file name may be
        {repeat("d/", 2100) + "x.txt", "x"}, // a path longer than the system's limit
        {"../", ""},
        {"ok.txt", "fine"},
    };
    ASSERT_TRUE(reader.Open(rawArchive("hostile.zip", entries)));
    const Extracted e = extract();
    EXPECT_EQ(e.result, kZipExtractDone);
    EXPECT_EQ(e.total, static_cast<int>(entries.size()));
    EXPECT_EQ(e.done, 1);
    // The exact tree also shows that the two overlong entries leave no "deep/" or "d/" parents
    // behind.
    EXPECT_EQ(tree(target), (std::map<std::string, std::string>{{"ok.txt", "fine"}}));
    EXPECT_FALSE(fs::exists(victim));
    EXPECT_FALSE(fs::exists(absolute));
    // The listing still shows every name as stored, NUL byte included.
    std::vector<ZipEntryInfo> list;
    std::string filter;
    ASSERT_EQ(reader.ListEntries(list, filter, false), static_cast<int>(entries.size()));
    // The directory is what stands before the last "/": 3 bytes for "ok" and the NUL, then 6 for
    // "/../..", 9 in all.
    EXPECT_EQ(list[6].Directory, std::string("ok\0/../..", 9));
}

TEST_F(ZipReaderTest, LinksAreWrittenAsPlainFilesAndNeverFollowed) {
    // A link entry becomes a file holding the link's text.
    ASSERT_TRUE(reader.Open(rawArchive("link.zip", {{"link", "/etc/passwd", false, {}, {}, 0, 0120777}})));
    EXPECT_EQ(extract().result, kZipExtractDone);
    struct stat info;
    // lstat describes the link itself where stat would describe the file it points at, so only
    // lstat can tell a plain file from a link here.
    ASSERT_EQ(::lstat((target + "/link").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(tree(target)["link"], "/etc/passwd");

    // A link already standing where an entry goes is not written through.
    const std::string outside = dir.file("outside.txt");
    std::ofstream(outside) << "keep";
    fs::remove_all(target);
    fs::create_directories(target);
    fs::create_symlink(outside, target + "/a.txt");
    ASSERT_TRUE(reader.Open(archive("plain.zip", {{"a.txt", "overwritten"}})));
    // The link makes the create step fail, and that ends the extraction with an error instead of
    // replacing the link. The file it points at must still hold its old text.
    EXPECT_EQ(extract().result, kZipCannotCreate);
    std::ifstream in(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
}

// Each duplicate counts as done, so done is 2 while one file remains.
TEST_F(ZipReaderTest, LaterDuplicatesReplaceEarlierOnes) {
    ASSERT_TRUE(reader.Open(rawArchive("dup.zip", {{"a.txt", "first"}, {"a.txt", "second"}})));
    EXPECT_EQ(extract().done, 2);
    EXPECT_EQ(tree(target), (std::map<std::string, std::string>{{"a.txt", "second"}}));
}

// The broken entry stands between two good ones, so each run shows what happens before and after
// it. Without skipping, the run ends at the broken entry: done is 1, "c.txt" is never reached, and
// DamagedEntries stays 0 because it counts skipped entries only. The text is 6 bytes times 5000,
// so the last case states 30010 bytes and holds 30000.
TEST_F(ZipReaderTest, CorruptDataIsAReadFailure) {
    const std::string text = repeat("正文", 5000);
    struct Case {
        const char* what;
        RawEntry broken;
    };
    const Case cases[] = {
        {"a CRC that does not match, stored", {"b.txt", text, false, 0x12345678u}},
        {"a CRC that does not match, deflated", {"b.txt", text, true, 0x12345678u}},
        {"data shorter than stated",
         {"b.txt", text, false, {}, static_cast<std::uint32_t>(text.size() + 10)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(target);
        ASSERT_TRUE(reader.Open(rawArchive("broken.zip", {{"a.txt", "fine"}, c.broken, {"c.txt", "later"}})));
        const Extracted e = extract();
        EXPECT_EQ(e.result, kZipReadFailed);
        EXPECT_EQ(e.done, 1);
        EXPECT_EQ(reader.DamagedEntries(), 0);
        auto written = tree(target);
        EXPECT_EQ(written["a.txt"], "fine"); // what was written before stays
        EXPECT_EQ(written.count("c.txt"), 0u);

        // Skipping damaged entries: the broken one is left out whole, the
        // rest is unpacked.
        fs::remove_all(target);
        reader.SetSkipDamagedEntries(true);
        const Extracted skipping = extract();
        // The setting outlives the extraction, and the next case begins with a run that must not
        // skip. The count of damaged entries can still be read after the change.
        reader.SetSkipDamagedEntries(false);
        EXPECT_EQ(skipping.result, kZipExtractDone);
        EXPECT_EQ(skipping.done, 2);
        EXPECT_EQ(reader.DamagedEntries(), 1);
        EXPECT_EQ(tree(target), (std::map<std::string, std::string>{{"a.txt", "fine"}, {"c.txt", "later"}}));
    }
}

TEST_F(ZipReaderTest, AnArchiveCutBeforeItsEndRecordDoesNotOpen) {
    const std::string whole = BuildRawZip({{"a.txt", repeat("abc", 1000), true}});
    // The size of an end record with an empty comment, as BuildRawZip writes it: 4 + 4 * 2 + 4 + 4
    // + 2 bytes. The first case removes exactly that record and leaves the entries and the
    // directory whole.
    const std::size_t endRecord = 22;
    for (const std::size_t keep :
         {whole.size() - endRecord, whole.size() / 2, std::size_t{10}, std::size_t{0}}) {
        SCOPED_TRACE(keep);
        dir.write("cut.zip", whole.substr(0, keep));
        EXPECT_FALSE(reader.Open(dir.file("cut.zip")));
    }
}

TEST_F(ZipReaderTest, StopsAtTheByteBudget) {
    // Forty entries that all point at one megabyte of zeros, stored in about a
    // kilobyte: the overlapping "zip bomb".
    std::vector<RawEntry> entries{{"bomb00", std::string(1 << 20, '\0'), true}};
    // The names are padded to two digits because an entry that shares data must have a name as
    // long as the one in the shared local header, here 6 bytes. The empty data given here is not
    // used: BuildRawZip copies the offset, sizes and CRC of entry 0.
    for (int i = 1; i < 40; ++i)
        entries.push_back(
            {"bomb" + std::string(i < 10 ? "0" : "") + std::to_string(i), "", false, {}, {}, 0, 0, 0});
    ASSERT_LT(BuildRawZip(entries).size(), 10000u);
    ASSERT_TRUE(reader.Open(rawArchive("bomb.zip", entries)));
    // Four entries of 1 MiB fill the 4 MiB budget exactly and are allowed; the fifth would pass
    // it, so done is 4. The entry limit is far above 40 and plays no part.
    reader.SetLimits({.maxBytes = std::int64_t{4} << 20, .maxEntries = 10000});
    const Extracted e = extract();
    EXPECT_EQ(e.result, kZipBudgetExceeded);
    EXPECT_EQ(e.done, 4);
    std::int64_t onDisk = 0;
    for (const auto& [name, bytes] : tree(target))
        onDisk += static_cast<std::int64_t>(bytes.size());
    EXPECT_LE(onDisk, std::int64_t{4} << 20);
}

TEST_F(ZipReaderTest, StopsAtTheEntryBudget) {
    std::vector<ArchiveWriter::Entry> entries;
    for (int i = 0; i < 30; ++i)
        entries.push_back({std::to_string(i) + ".txt", "x"});
    ASSERT_TRUE(reader.Open(archive("many.zip", entries)));
    // The 30 bytes of data are far below the byte limit, so only the entry limit can stop this
    // run. Ten entries are written and stay on disk, while total still reports all 30.
    reader.SetLimits({.maxBytes = 1 << 20, .maxEntries = 10});
    const Extracted e = extract();
    EXPECT_EQ(e.result, kZipBudgetExceeded);
    EXPECT_EQ(e.total, 30);
    EXPECT_EQ(e.done, 10);
    EXPECT_EQ(tree(target).size(), 10u);
}

// Writer threads change how fast entries are written, never what is: each
// archive gives the same result, counts and files on four threads as on one,
// the damaged entries skipped or not.
TEST_F(ZipReaderTest, WriterThreadsWriteWhatOneThreadWrites) {
    // The two runs are compared with each other, not with fixed values, so each case states only
    // its input. A change that alters both runs alike has to be caught by the other tests.
    const std::string text = repeat("正文", 5000);
    std::vector<RawEntry> many;
    // Sizes cycle through 50 to 350 repeats and every third entry is stored instead of deflated,
    // so entries take different amounts of work and threads can finish out of order.
    for (int i = 0; i < 120; ++i)
        many.push_back({"OEBPS/Text/ch" + std::to_string(i) + ".xhtml",
                        repeat("<p>第" + std::to_string(i) + "章</p>\n", 50 * (i % 7 + 1)), i % 3 != 0});
    std::vector<RawEntry> damagedAmongMany = many;
    // Chapter 40 gets a false CRC and chapter 80 states 10 bytes more than it holds; each has many
    // good entries on both sides of it.
    damagedAmongMany[40] = {"OEBPS/Text/ch40.xhtml", text, true, 0x12345678u};
    damagedAmongMany[80] = {
        "OEBPS/Text/ch80.xhtml", text, false, {}, static_cast<std::uint32_t>(text.size() + 10)};
    std::vector<RawEntry> fileOverDirectory{{"d/", ""}};
    for (int i = 0; i < 30; ++i)
        fileOverDirectory.push_back({"f" + std::to_string(i), text, true});
    fileOverDirectory.push_back({"d", "a file where a directory stands"});
    for (int i = 0; i < 30; ++i)
        fileOverDirectory.push_back({"g" + std::to_string(i), text, true});
    std::vector<RawEntry> bomb{{"bomb00", std::string(1 << 20, '\0'), true}};
    for (int i = 1; i < 40; ++i)
        bomb.push_back(
            {"bomb" + std::string(i < 10 ? "0" : "") + std::to_string(i), "", false, {}, {}, 0, 0, 0});
    struct Case {
        const char* what;
        std::vector<RawEntry> entries;
        ZipLimits limits{};
    };
    const Case cases[] = {
        {"many chapters", many},
        {"many chapters, two damaged", damagedAmongMany},
        {"duplicates",
         {{"a.txt", text, true}, {"b.txt", "b"}, {"a.txt", "second"}, {"a.txt", text + "third", true}}},
        {"a file where a later entry's directory goes", {{"a", "x"}, {"a/b.txt", "y"}, {"c.txt", "z"}}},
        {"a file where a directory stands, entries after it", fileOverDirectory},
        {"over the byte budget", bomb, {.maxBytes = std::int64_t{4} << 20, .maxEntries = 10000}},
        {"over the entry budget", many, {.maxBytes = std::int64_t{64} << 20, .maxEntries = 50}},
    };
    for (const Case& c : cases) {
        for (const bool skip : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (skip ? ", skipping damaged entries" : ""));
            ASSERT_TRUE(reader.Open(rawArchive("case.zip", c.entries)));
            // Set on each pass because the reader is shared; a case without limits of its own puts
            // the defaults back.
            reader.SetLimits(c.limits);
            reader.SetSkipDamagedEntries(skip);
            fs::remove_all(target);
            reader.SetWriterThreads(1);
            const Extracted one = extract();
            // Read before the second extraction, which sets the count anew.
            const int damagedOnOne = reader.DamagedEntries();
            const auto filesOnOne = tree(target);
            // The four-thread run must start from an empty target as the first did, or files left
            // by one thread could hide ones it failed to write.
            fs::remove_all(target);
            reader.SetWriterThreads(4);
            const Extracted four = extract();
            reader.SetWriterThreads(1);
            EXPECT_EQ(four.result, one.result);
            EXPECT_EQ(four.total, one.total);
            EXPECT_EQ(four.done, one.done);
            EXPECT_EQ(reader.DamagedEntries(), damagedOnOne);
            EXPECT_EQ(tree(target), filesOnOne);
        }
    }
    reader.SetSkipDamagedEntries(false);
}

// The archive's UTF-8 flag is not needed for a UTF-8 name: bytes that are well-formed UTF-8 are
// taken as such, and only others are read as GBK. Whatever the source, listed names and the names
// on disk are UTF-8.
TEST_F(ZipReaderTest, NamesAreReadAsUtf8OrGbkAndFilesUtf8) {
    const std::string utf8Name = "第一章.xhtml";
    ASSERT_TRUE(reader.Open(archive("names.zip", {{"OEBPS/" + utf8Name, "flagged", {}, true},
                                                  {"GBK/" + Utf8ToGbkText("第二章.xhtml"), "plain"},
                                                  {"UTF8/" + utf8Name, "unflagged"}})));
    std::vector<ZipEntryInfo> list;
    std::string filter;
    ASSERT_EQ(reader.ListEntries(list, filter, false), 3);
    EXPECT_EQ(list[0].Name, "第一章.xhtml"); // flagged UTF-8 in the archive
    EXPECT_EQ(list[1].Name, "第二章.xhtml"); // not UTF-8: taken as GBK
    EXPECT_EQ(list[2].Name, "第一章.xhtml"); // unflagged, but well-formed UTF-8
    EXPECT_EQ(extract().result, kZipExtractDone);
    EXPECT_EQ((std::map<std::string, std::string>{{"GBK/", ""},
                                                  {"GBK/第二章.xhtml", "plain"},
                                                  {"OEBPS/", ""},
                                                  {"OEBPS/第一章.xhtml", "flagged"},
                                                  {"UTF8/", ""},
                                                  {"UTF8/第一章.xhtml", "unflagged"}}),
              tree(target));
}

TEST_F(ZipReaderTest, ReadsCommentsWhole) {
    const std::string entryComment = "章节注释";
    // Four characters of 3 bytes, 40 times, make 480 bytes, so a comment cut at 255 or 256 bytes
    // would fail the comparison.
    const std::string globalComment = repeat("全书注释", 40);
    ASSERT_TRUE(reader.Open(archive("comment.zip", {{"a.txt", "x", entryComment}}, globalComment)));
    EXPECT_EQ(reader.GetGlobalComment(), globalComment);
    std::vector<ZipEntryInfo> list;
    std::string filter;
    ASSERT_EQ(reader.ListEntries(list, filter, false), 1);
    EXPECT_EQ(list[0].Comment, entryComment);
}

// "a.txt" and "c.txt" exist beforehand and "b.txt" does not, so the routine is asked at most
// twice. A plain answer holds for one file: skipping "a.txt" and "c.txt" leaves done at 1, for
// "b.txt". The "all" answers are asked for once and cover the later files. Stopping at "a.txt"
// writes nothing more, yet the result is still kZipExtractDone.
TEST_F(ZipReaderTest, ConflictAnswersDecideAboutExistingFiles) {
    const std::string path =
        archive("three.zip", {{"a.txt", "new a"}, {"b.txt", "new b"}, {"c.txt", "new c"}});
    struct Case {
        const char* what;
        int answer;
        int asked;
        int done;
        std::map<std::string, std::string> after;
    };
    const Case cases[] = {
        {"overwrite this one", 0, 2, 3, {{"a.txt", "new a"}, {"b.txt", "new b"}, {"c.txt", "new c"}}},
        {"overwrite all",
         kZipConflictOverwriteAll,
         1,
         3,
         {{"a.txt", "new a"}, {"b.txt", "new b"}, {"c.txt", "new c"}}},
        {"skip this one",
         kZipConflictSkip,
         2,
         1,
         {{"a.txt", "old a"}, {"b.txt", "new b"}, {"c.txt", "old c"}}},
        // The answer given for a file is "skip all later ones": this one is written.
        {"skip all", kZipConflictSkipAll, 1, 2, {{"a.txt", "new a"}, {"b.txt", "new b"}, {"c.txt", "old c"}}},
        {"stop", kZipConflictStop, 1, 0, {{"a.txt", "old a"}, {"c.txt", "old c"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(target);
        fs::create_directories(target);
        std::ofstream(target + "/a.txt") << "old a";
        std::ofstream(target + "/c.txt") << "old c";
        ASSERT_TRUE(reader.Open(path));
        int asked = 0;
        ZipEntryInfo existing, entry;
        // The routine holds references to variables of this pass, so each pass must install a new
        // one before it extracts. It gives its answer through SetConflictAction while the
        // extraction waits for it to return.
        reader.SetCallback(kZipConflictCallback, [&] {
            ++asked;
            // Only the first conflict is recorded; a second question, about "c.txt", would
            // overwrite the details checked below.
            if (asked == 1)
                reader.GetConflict(existing, entry);
            reader.SetConflictAction(c.answer);
        });
        const Extracted e = extract();
        EXPECT_EQ(e.result, kZipExtractDone);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(e.done, c.done);
        EXPECT_EQ(tree(target), c.after);
        EXPECT_EQ(existing.Name, "a.txt");
        EXPECT_EQ(existing.UncompressedSize, 5); // the size on disk
        EXPECT_GT(existing.Modified.year, 1980);
        EXPECT_EQ(entry.Name, "a.txt");
        EXPECT_EQ(entry.UncompressedSize, 5);
    }
    // The callback kinds do not mix: a progress routine is no conflict routine.
    ZipReader other;
    bool called = false;
    // The explicit std::function type picks the overload without arguments, which does not fit the
    // progress kind; 7 is passed in the same way. Neither routine may be called, and the
    // extraction then behaves as with no routine at all and overwrites "a.txt".
    other.SetCallback(kZipProgressCallback, std::function<void()>([&] { called = true; }));
    other.SetCallback(7, std::function<void()>([&] { called = true; }));
    fs::remove_all(target);
    fs::create_directories(target);
    std::ofstream(target + "/a.txt") << "old a";
    ASSERT_TRUE(other.Open(path));
    std::string filter;
    int total = 0, done = 0;
    EXPECT_EQ(other.ExtractAll(target, filter, total, done), kZipExtractDone);
    EXPECT_FALSE(called);
    EXPECT_EQ(tree(target)["a.txt"], "new a");
}

TEST_F(ZipReaderTest, ReportsProgressOncePerChangeForTheWholeProgram) {
    // The blocks hold 8192, 8192 and 3616 bytes. After each, the share of the file is rounded
    // down: 8192 of 20000 is 40, 16384 is 81, then 100.
    const std::string big(20000, 'z'); // three blocks of 8192
    std::vector<std::pair<int, int>> reports;
    int pumps = 0;
    reader.SetCallback(kZipProgressCallback, [&](int a, int b) { reports.emplace_back(a, b); });
    reader.SetEventPump([&] { ++pumps; });
    ASSERT_TRUE(reader.Open(archive("two.zip", {{"a.txt", big, {}, false, 0}, {"b.txt", "x"}})));
    EXPECT_EQ(extract().result, kZipExtractDone);
    // The first number is the entry's place in the archive, 1 of 2 being 50, and the second the
    // share of that entry. Seven steps give five reports because a pair equal to the last one is
    // not sent again.
    const std::vector<std::pair<int, int>> expected{{50, 0}, {50, 40}, {50, 81}, {50, 100}, {100, 100}};
    EXPECT_EQ(reports, expected);
    // Entry heads, blocks and the end: 2 + 4 + 1 pumps, reported or not.
    EXPECT_EQ(pumps, 7);

    // Another reader after it: the last pair is remembered program-wide, so the
    // closing (100, 100) of a reader with no archive is not reported again.
    reports.clear();
    ZipReader second;
    second.SetCallback(kZipProgressCallback, [&](int a, int b) { reports.emplace_back(a, b); });
    second.SetEventPump([&] { ++pumps; });
    std::string filter;
    int total = 0, done = 0;
    EXPECT_EQ(second.ExtractAll(target, filter, total, done), kZipExtractDone);
    EXPECT_EQ(total, -1);
    EXPECT_TRUE(reports.empty());
    // One more than before: a run with no archive still pumps once at its end, though it reports
    // nothing.
    EXPECT_EQ(pumps, 8);
}

// Closing one reader gives up only its own hold on the archive. The copy can still count and
// extract, and the archive is gone for it only after its own Close.
TEST_F(ZipReaderTest, CopiesShareTheOpenArchive) {
    ASSERT_TRUE(reader.Open(epubLike()));
    ZipReader copy = reader.Copy();
    EXPECT_TRUE(copy.IsOpen());
    EXPECT_TRUE(reader.Close());
    EXPECT_EQ(copy.GetEntryCount(), 8); // still open for the copy
    std::string filter;
    int total = 0, done = 0;
    EXPECT_EQ(copy.ExtractAll(target, filter, total, done), kZipExtractDone);
    EXPECT_EQ(done, 8);
    EXPECT_TRUE(copy.Close());
    EXPECT_EQ(copy.GetEntryCount(), -1);
}

// The columns, parted by tabs, are directory, name, two sizes, CRC and 1 for a file or 0 for a
// directory. These entries are stored, so both sizes are equal. A line break inside a name is
// written as \x0A, which keeps one line per entry. The directory entry has an empty CRC column,
// hence its two tabs in a row.
TEST_F(ZipReaderTest, DescribesEntriesOnePerLine) {
    dir.write("names.zip", BuildRawZip({{"OEBPS/ch1.xhtml", "abc"}, {"a\nb", "x"}, {"OEBPS/", ""}}));
    const auto lines = DescribeZipEntries(dir.file("names.zip"));
    ASSERT_TRUE(lines.has_value());
    const std::vector<std::string> expected{
        "OEBPS\tch1.xhtml\t3\t3\t" + CrcText(test::rawzip::crcOf("abc")) + "\t1",
        "\ta\\x0Ab\t1\t1\t" + CrcText(test::rawzip::crcOf("x")) + "\t1",
        "\tOEBPS\t0\t0\t\t0",
    };
    EXPECT_EQ(*lines, expected);
    dir.write("not.zip", "plain text");
    EXPECT_FALSE(DescribeZipEntries(dir.file("not.zip")).has_value());
}

} // namespace
} // namespace tav
