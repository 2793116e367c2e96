/*
 * Checks the file services against real files in a scratch directory: how a path is matched to a
 * name on disk, what reading, deleting and atomic writing do, and which leftovers are cleared. The
 * tests prepare and inspect the disk with raw helpers and std::filesystem, so the services are not
 * judged by their own answers. Paths pass between two forms: NativePath gives the name to open,
 * PathFromNative the text the program keeps. Several tests also list the directory afterwards,
 * because a write must leave no temporary file behind, whether it succeeds or fails.
 */
#include "host/files/FileOps.h"

#include "ScratchDir.h"
#include "host/files/NativePath.h"
#include "tests/support/Fifo.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tav {
namespace {

using test::ReadRaw;
using test::ScratchDir;
using test::WriteRaw;
namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so no test sees files that another one made.
class FileOpsTest : public testing::Test {
protected:
    ScratchDir m_dir;
};

TEST_F(FileOpsTest, GbkPathsNameUtf8Files) {
    // 小说 / 第一章.txt, given to the services in GBK.
    const std::string gbkDir = m_dir.path() + "/" + "小说";
    const std::string gbkFile = gbkDir + "/" + "第一章.txt";
    const std::string utf8Dir = m_dir.path() + "/小说";
    const std::string utf8File = utf8Dir + "/第一章.txt";
    fs::create_directory(utf8Dir);

    // The directory exists but the file does not yet, so the checks after the write cannot pass by
    // chance.
    EXPECT_FALSE(FileExists(gbkFile));
    ASSERT_TRUE(WriteFileAtomic(gbkFile, "text"));
    EXPECT_EQ(ReadRaw(utf8File), "text");
    EXPECT_TRUE(FileExists(gbkFile));
    EXPECT_TRUE(FileExists(gbkDir));
    EXPECT_EQ(ReadFileBytes(gbkFile), "text");

    // Deleting the file leaves the directory that held it.
    DeleteFile(gbkFile);
    EXPECT_FALSE(fs::exists(utf8File));
    EXPECT_TRUE(fs::exists(utf8Dir));
}

// Old archives unpacked on Linux leave file names in GBK bytes.
TEST_F(FileOpsTest, FilesNamedInGbkBytesAreFoundByTheirNames) {
    const std::string gbkName = m_dir.path() + "/" + "旧书.txt"; // no UTF-8: the name's own bytes
    WriteRaw(gbkName, "old");
    // Nothing exists under the UTF-8 name here, so the lookup falls back to the name's own bytes.
    EXPECT_EQ(NativePath(gbkName), gbkName);
    EXPECT_TRUE(FileExists(gbkName));
    EXPECT_EQ(ReadFileBytes(gbkName), "old");
    EXPECT_EQ(PathFromNative(gbkName), gbkName); // as the command line gives it

    // Where the UTF-8 name exists, or neither does, the UTF-8 name is meant.
    const std::string both = m_dir.path() + "/" + "书.txt";
    // Two files with different contents, so that the read shows which name was chosen.
    WriteRaw(both, "gbk bytes");
    WriteRaw(m_dir.path() + "/书.txt", "utf-8");
    EXPECT_EQ(ReadFileBytes(both), "utf-8");
    // Neither file exists, and the result is the UTF-8 name, so a file created through such a path
    // gets a UTF-8 name.
    EXPECT_EQ(NativePath(m_dir.path() + "/" + "新书.txt"), m_dir.path() + "/新书.txt");
    EXPECT_EQ(PathFromNative(m_dir.path() + "/新书.txt"), m_dir.path() + "/" + "新书.txt");
}

// A name that is neither UTF-8 nor GBK is the path as its bytes: from the
// command line to the file, and shown with U+FFFD for the bad bytes.
TEST_F(FileOpsTest, NamesThatAreNeitherUtf8NorGbkAreTheirBytes) {
    // One bad byte decides for the whole name. In the third case E9 73 alone would pass as a GBK
    // pair, but the later E9 2E does not, so both E9 bytes are shown as U+FFFD and the "s" stays a
    // letter.
    const struct {
        std::string name, shown;
    } cases[] = {
        {"caf\xE9.txt", "caf\uFFFD.txt"},
        {"\xFF\xFE.txt", "\uFFFD\uFFFD.txt"},
        {"r\xE9sum\xE9.txt", "r\uFFFDsum\uFFFD.txt"}, // E9 73 is a GBK pair, E9 2E none
        {"\xFF\xE4\xB8\xAD.txt", "\uFFFD中.txt"},     // UTF-8 after a bad byte stays as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const std::string path = m_dir.path() + "/" + c.name;
        WriteRaw(path, "bytes");
        // Both directions must leave the path alone; a change in either would lose the file, since
        // no other spelling leads back to these bytes.
        EXPECT_EQ(PathFromNative(path), path);
        EXPECT_EQ(NativePath(path), path);
        EXPECT_TRUE(FileExists(path));
        EXPECT_EQ(ReadFileBytes(path), "bytes");
        EXPECT_EQ(PathDisplayText(c.name), c.shown);
    }
    // A name of GBK characters only is a GBK name, kept as its text and found
    // by its bytes; so is one of what GB18030 adds (FE 56 is 㑇).
    for (const std::string& gbk :
         {std::string("\xD0\xA1\xCB\xB5\xFE\x56.txt"), std::string("\xAA\xA1.txt")}) {
        const std::string path = m_dir.path() + "/" + gbk;
        WriteRaw(path, "gbk");
        // The kept text differs from the bytes on disk, and NativePath must lead back to exactly
        // those bytes, or a book opened from the command line could not be opened again by its
        // kept path.
        const std::string kept = PathFromNative(path);
        EXPECT_NE(kept, path);
        EXPECT_EQ(NativePath(kept), path);
        EXPECT_EQ(ReadFileBytes(kept), "gbk");
    }
    EXPECT_EQ(PathFromNative(m_dir.path() + "/\xD0\xA1\xCB\xB5\xFE\x56.txt"), m_dir.path() + "/小说㑇.txt");
}

// The calls that must do nothing come first, while everything still exists; the real deletions
// follow on the same paths, which shows that it was the kind of the path that held them back.
TEST_F(FileOpsTest, DeletesFilesOnlyAsFilesAndDirectoriesWhole) {
    const std::string dir = m_dir.file("book");
    fs::create_directories(dir + "/OEBPS/images");
    WriteRaw(dir + "/OEBPS/ch1.html", "x");
    WriteRaw(dir + "/OEBPS/images/a.jpg", "y");
    const std::string lone = m_dir.file("lone.txt");
    WriteRaw(lone, "z");
    const std::string link = m_dir.file("link");
    fs::create_directory_symlink(dir, link);

    DeleteFile(dir); // a directory is not a file
    EXPECT_TRUE(fs::exists(dir + "/OEBPS/ch1.html"));
    DeleteDirectory(lone); // nor is a file a directory
    EXPECT_TRUE(fs::exists(lone));
    // Only the directory behind the link is checked, not whether the link itself is still there.
    DeleteDirectory(link); // a link to a directory leaves the directory alone
    EXPECT_TRUE(fs::exists(dir + "/OEBPS/ch1.html"));

    DeleteDirectory(dir);
    EXPECT_FALSE(fs::exists(dir));
    DeleteFile(lone);
    EXPECT_FALSE(fs::exists(lone));

    // Missing things are no error.
    DeleteFile(m_dir.file("missing"));
    DeleteDirectory(m_dir.file("missing"));
    EXPECT_FALSE(FileExists(m_dir.file("missing")));
}

TEST_F(FileOpsTest, ReadsBytesAndTellsMissingFromUnreadable) {
    // The length is given because the text starts with a NUL, where a plain C string would end.
    // The bytes include 0x1A and CR LF, which a raw read must not treat specially.
    const std::string binary("\x00\x1A\xFF\r\n\x00z", 7);
    WriteRaw(m_dir.file("binary"), binary);
    // Filled beforehand, so that the read has to replace the old contents and not append to them.
    std::string bytes = "old";
    EXPECT_EQ(ReadFileBytesInto(m_dir.file("binary"), bytes), FileRead::Done);
    EXPECT_EQ(bytes, binary);
    EXPECT_EQ(ReadFileBytes(m_dir.file("binary")), binary);

    WriteRaw(m_dir.file("empty"), "");
    // An empty file is Done with no bytes, which callers can tell from Missing.
    EXPECT_EQ(ReadFileBytesInto(m_dir.file("empty"), bytes), FileRead::Done);
    EXPECT_EQ(bytes, "");

    EXPECT_EQ(ReadFileBytesInto(m_dir.file("missing"), bytes), FileRead::Missing);
    // The parent is a regular file, so nothing can exist below it; that counts as Missing, not as
    // Failed.
    EXPECT_EQ(ReadFileBytesInto(m_dir.file("binary/below-a-file"), bytes), FileRead::Missing);
    // A directory exists but cannot be read as a file, hence Failed. The two readers that return
    // only a string give an empty one for it.
    EXPECT_EQ(ReadFileBytesInto(m_dir.path(), bytes), FileRead::Failed);
    EXPECT_EQ(bytes, "");
    EXPECT_EQ(ReadFileBytes(m_dir.path()), "");
    EXPECT_EQ(ReadFileText(m_dir.path()), "");
}

// Opening a FIFO for reading normally waits until something opens it for writing, so a reader that
// opened a path without care could hang the program.
TEST_F(FileOpsTest, OnlyRegularFilesAreOpenedAndAFifoNeverBlocks) {
    const std::string fifo = m_dir.file("book.txt");
    ASSERT_TRUE(test::MakeFifo(fifo));
    WriteRaw(m_dir.file("plain"), "text");
    fs::create_symlink(m_dir.file("plain"), m_dir.file("link"));
    fs::create_symlink(fifo, m_dir.file("fifo-link"));

    EXPECT_TRUE(IsReadableRegularFile(m_dir.file("plain")));
    EXPECT_TRUE(IsReadableRegularFile(m_dir.file("link")));
    EXPECT_FALSE(IsReadableRegularFile(m_dir.path()));
    // A character device: it can be opened and read, yet it is no regular file.
    EXPECT_FALSE(IsReadableRegularFile("/dev/null"));
    for (const std::string& path : {fifo, m_dir.file("fifo-link")}) {
        SCOPED_TRACE(path);
        // The three results start as the opposite of what is expected, so a call that never ran
        // cannot pass.
        FileRead result = FileRead::Done;
        std::string text = "old";
        bool regular = true;
        // All three calls run inside the helper, so that one which waits for a writer is reported
        // instead of stopping the tests.
        EXPECT_TRUE(test::ReturnsWithoutAWriter(fifo, [&] {
            regular = IsReadableRegularFile(path);
            std::string bytes;
            result = ReadFileBytesInto(path, bytes);
            text = ReadFileText(path);
        }));
        EXPECT_FALSE(regular);
        EXPECT_EQ(result, FileRead::Failed);
        EXPECT_EQ(text, "");
    }
}

TEST_F(FileOpsTest, ReadsAPrefixOrALargeFileABlockAtATime) {
    // 3 MiB, more than one block. The last byte differs from the rest, so a lost tail shows.
    std::string large(3u << 20, 'x');
    large[large.size() - 1] = 'z';
    WriteRaw(m_dir.file("large"), large);
    EXPECT_EQ(ReadFileBytes(m_dir.file("large"), 3), "xxx");
    EXPECT_EQ(ReadFileBytes(m_dir.file("large"), 0), "");

    int blocks = 0;
    std::string bytes;
    // SIZE_MAX means no limit in practice. The exact number of calls is left open; two are enough
    // to show that the file was not read in one go.
    EXPECT_EQ(ReadFileBytesInto(m_dir.file("large"), bytes, SIZE_MAX, [&] { ++blocks; }), FileRead::Done);
    EXPECT_EQ(bytes, large);
    EXPECT_GE(blocks, 2);
    // The limit is 1048576 + 5 = 1048581 bytes, which ends a little past a round size, so the last
    // piece read must be cut to five bytes if blocks are 1 MiB or a divisor of it above five.
    EXPECT_EQ(ReadFileBytesInto(m_dir.file("large"), bytes, (1u << 20) + 5, [&] { ++blocks; }),
              FileRead::Done);
    EXPECT_EQ(bytes, large.substr(0, (1u << 20) + 5));
}

TEST_F(FileOpsTest, TextEndsAtNulOrAtAnEndOfFileMarkThatIsACharacter) {
    struct Case {
        const char* name;
        std::string bytes, text;
    };
    // The mark 0x1A counts only where a character can start. In 81 1A the byte 81 takes 1A as its
    // second byte, so the text goes on to "cd"; a NUL ends the text even in that place, which
    // leaves "a\x81".
    const Case cases[] = {
        {"plain", "abc\r\n", "abc\r\n"},
        {"NUL", std::string("ab\0cd", 5), "ab"},
        {"NUL as second byte", std::string("a\x81\0b", 4), "a\x81"},
        {"0x1A",
         "ab\x1A"
         "cd",
         "ab"},
        {"0x1A at start",
         "\x1A"
         "abc",
         ""},
        {"0x1A as the second byte of a double-byte character",
         "\x81\x1A"
         "cd",
         "\x81\x1A"
         "cd"},
        {"0x1A after Chinese",
         "中文\x1A"
         "x",
         "中文"},
        {"NUL before 0x1A", std::string("a\0b\x1A", 4), "a"},
        {"0x1A before NUL",
         std::string("a\x1A"
                     "b\0",
                     4),
         "a"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteRaw(m_dir.file("book.txt"), c.bytes);
        EXPECT_EQ(ReadFileText(m_dir.file("book.txt")), c.text);
        // BytesToText stops at a NUL but not at 0x1A: "ab\x1A" followed by "cd" comes back whole
        // here, while ReadFileText gives "ab". Without a NUL, find returns npos and substr yields
        // all the bytes.
        EXPECT_EQ(BytesToText(c.bytes), c.bytes.substr(0, c.bytes.find('\0')));
    }
    EXPECT_EQ(ReadFileText(m_dir.file("missing.txt")), "");
}

TEST_F(FileOpsTest, AtomicWriteReplacesWholeAndKeepsPermissions) {
    const std::string target = m_dir.file("Ebook.ini");
    // The bytes repeat every 251 positions, a prime, so a block written twice or in the wrong
    // place does not match: 0, 131, 11 (262 - 251) and so on.
    std::string big(3 << 20, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 131 % 251);

    // The mask belongs to the whole process, so it is set only around this write and put back.
    // With 022 the expected mode is 0666 & ~022 = 0644, whatever the caller's mask is.
    const mode_t oldMask = ::umask(022);
    ASSERT_TRUE(WriteFileAtomic(target, big));
    ::umask(oldMask);
    EXPECT_EQ(ReadRaw(target), big);
    struct stat info;
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u) << "a new file gets 0666 less the umask";

    ::chmod(target.c_str(), 0640);
    // The mode must now come from the file being replaced: 0640 and not the 0644 of a new file.
    // The short text also shows that nothing of the 3 MiB before it remains.
    ASSERT_TRUE(WriteFileAtomic(target, "short"));
    EXPECT_EQ(ReadRaw(target), "short");
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    ASSERT_TRUE(WriteFileAtomic(target, ""));
    EXPECT_EQ(ReadRaw(target), "");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.path()), fs::directory_iterator()), 1)
        << "no temporary file stays behind";
}

TEST_F(FileOpsTest, AtomicWriteThroughALinkKeepsTheLink) {
    fs::create_directory(m_dir.file("real"));
    WriteRaw(m_dir.file("real/Ebook.ini"), "old");
    // The link's target is relative and so is resolved from the link's directory, not from the
    // working directory. Replacing the link itself would leave the real file with its old text.
    fs::create_symlink("real/Ebook.ini", m_dir.file("Ebook.ini"));

    ASSERT_TRUE(WriteFileAtomic(m_dir.file("Ebook.ini"), "new"));
    EXPECT_TRUE(fs::is_symlink(m_dir.file("Ebook.ini")));
    EXPECT_EQ(ReadRaw(m_dir.file("real/Ebook.ini")), "new");
}

TEST_F(FileOpsTest, FailedAtomicWriteLeavesEverythingAsItWas) {
    fs::create_directory(m_dir.file("dir"));
    WriteRaw(m_dir.file("dir/inside"), "kept");
    struct Case {
        const char* name;
        std::string path;
    };
    // Each path fails for a different reason. The name of 300 characters is over the 255 bytes
    // that common Linux file systems allow.
    const Case cases[] = {
        {"missing directory", m_dir.file("missing/Ebook.ini")},
        {"target is a directory", m_dir.file("dir")},
        {"no file name", m_dir.path() + "/"},
        {"name too long", m_dir.file(std::string(300, 'n'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(WriteFileAtomic(c.path, "new"));
    }
    EXPECT_EQ(ReadRaw(m_dir.file("dir/inside")), "kept");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_dir.path()))
        names.push_back(entry.path().filename().string());
    // The exact list also shows that the missing directory was not created on the way.
    EXPECT_EQ(names, std::vector<std::string>{"dir"}) << "no temporary file stays behind";
}

TEST_F(FileOpsTest, RemovesOnlyTemporariesOfAtomicWrites) {
    // What is removed is a dot, a name, ".tmp-" and exactly six letters or digits. The names kept
    // below each break one part of that pattern, so loosening the match would delete a user's
    // files.
    const char* stale[] = {".Ebook.ini.tmp-Ab3xYz", ".Bookmark.lst.tmp-000000", ".a.tmp-zzzzzz"};
    const char* kept[] = {
        "Ebook.ini",
        "Ebook.ini.tmp-Ab3xYz",   // no leading dot
        ".Ebook.ini.tmp-Ab3xY",   // suffix too short
        ".Ebook.ini.tmp-Ab3x_z",  // not a suffix character
        ".tmp-Ab3xYz",            // no name
        ".Ebook.ini.tmp-Ab3xYz~", // something after the suffix
    };
    for (const char* name : stale)
        WriteRaw(m_dir.file(name), "partial");
    for (const char* name : kept)
        WriteRaw(m_dir.file(name), "keep");
    // The name fits the pattern, but it is a directory, and only files are cleared.
    fs::create_directory(m_dir.file(".dir.tmp-Ab3xYz"));

    RemoveStaleTemporaries(m_dir.path());
    for (const char* name : stale)
        EXPECT_FALSE(fs::exists(m_dir.file(name))) << name;
    for (const char* name : kept)
        EXPECT_TRUE(fs::exists(m_dir.file(name))) << name;
    EXPECT_TRUE(fs::exists(m_dir.file(".dir.tmp-Ab3xYz")));

    RemoveStaleTemporaries(m_dir.file("missing")); // no error
}

} // namespace
} // namespace tav
