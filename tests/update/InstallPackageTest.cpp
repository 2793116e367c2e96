/*
 * Runs InstallPackage on real directories with freshly signed zip packages and checks the result
 * code together with what is on disk afterwards. A ProgramDir supplies the old reader and writes
 * Tavrelo.zip, and a TestKey signs the bytes that writePackage returns. InstallPackage is given
 * only the directory, the signature and the public key, so the package has to be in place before
 * the call. Accepted packages are checked for contents, modes and files left alone, refused ones
 * for an unchanged directory.
 */
#include "update/InstallPackage.h"

#include "host/files/FileOps.h"
#include "tests/update/PackageFixture.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

using test::ArchiveWriter;

// No entry has the permissions 0755 or 0644, so a mode copied straight from the archive would
// show. Tavrelo and tools/open.sh also carry the regular-file type bits (0100000), the others
// permission bits alone.
const std::vector<ArchiveWriter::Entry> kGoodPackage = {
    {.name = "Tavrelo", .data = "#!/bin/sh\necho new reader\n", .unixMode = 0100750},
    {.name = "data/new.txt", .data = "new data", .unixMode = 0640},
    {.name = "tools/helper.sh", .data = "#!/bin/sh\n", .unixMode = 0700},
    {.name = "tools/open.sh", .data = "#!/bin/sh\n", .unixMode = 0104777}, // set-id, writable by all
    {.name = "tools/shared.txt", .data = "x", .unixMode = 0666},
};

TEST(InstallPackage, AGoodSignatureSwapsTheFilesInExecutableOrNot) {
    test::ProgramDir program;
    test::TestKey key;
    const std::string package = program.writePackage(kGoodPackage);
    // Base64 with a line end, as a web server might publish it.
    const std::string signature = test::Base64(key.sign(package)) + "\n";

    EXPECT_EQ(InstallPackage(program.dir.path(), signature, key.publicBase64()), InstallResult::Installed);

    EXPECT_EQ(program.dir.read("Tavrelo"), "#!/bin/sh\necho new reader\n");
    EXPECT_EQ(program.dir.read("data/new.txt"), "new data");
    // 0755 or 0644, whatever else the archive asks.
    for (const auto& [file, mode] :
         {std::pair{"Tavrelo", 0755u}, std::pair{"data/new.txt", 0644u}, std::pair{"tools/helper.sh", 0755u},
          std::pair{"tools/open.sh", 0755u}, std::pair{"tools/shared.txt", 0644u}, std::pair{"tools", 0755u}})
        EXPECT_EQ(program.mode(file), mode) << file;
    // This file comes from ProgramDir and is not in the package: installing data/new.txt must add
    // to the directory data, not replace it.
    EXPECT_EQ(program.dir.read("data/old.txt"), "kept");
    EXPECT_FALSE(std::filesystem::exists(program.dir.file(".tavrelo-staging")));
    // The package stays until the next offer of an update.
    EXPECT_TRUE(std::filesystem::exists(program.dir.file("Tavrelo.zip")));
}

TEST(InstallPackage, AReaderWithoutRecordedModesIsStillExecutable) {
    test::ProgramDir program;
    test::TestKey key;
    const std::string package = program.writePackage({{.name = "Tavrelo", .data = "new"}});
    // The signature goes in as 64 raw bytes here, while the test above passes base64 text with a
    // line end; both forms have to be accepted.
    EXPECT_EQ(InstallPackage(program.dir.path(), key.sign(package), key.publicBase64()),
              InstallResult::Installed);
    EXPECT_EQ(program.mode("Tavrelo"), 0755u);
}

// The settings and the history are the user's, whatever a package holds.
TEST(InstallPackage, TheUsersStateFilesAreNeverReplacedCreatedOrDeleted) {
    test::TestKey key;
    // A state file's name is reserved at the root in any letter case, also as a directory
    // (ebook.ini/inner) and in the form of a temporary file. Such entries are skipped and the rest
    // is still installed. Ebook.ini.d/x and doc/Ebook.ini only resemble reserved names and must
    // arrive, so a check by prefix or by last path component would fail here.
    const std::vector<ArchiveWriter::Entry> package = {
        {.name = "Tavrelo", .data = "new"},
        {.name = "Ebook.ini", .data = "[其他]\r\n更新地址=http://elsewhere\r\n"},
        {.name = "Bookmark.lst", .data = "a|:|/etc/shadow\r\n"},
        {.name = "BOOKMARK.LST", .data = "x"},
        {.name = "Ebook.ini.d/x", .data = "another name: installed"},
        {.name = "ebook.ini/inner", .data = "x"},
        {.name = ".Bookmark.lst.tmp-ABCDEF", .data = "x"},
        {.name = "doc/Ebook.ini", .data = "an example"},
    };
    // With the files present, they must keep their contents; without them, the package must not
    // bring them in.
    for (const bool present : {true, false}) {
        SCOPED_TRACE(present);
        test::ProgramDir program;
        if (present) {
            program.dir.write("Ebook.ini", "mine");
            program.dir.write("Bookmark.lst", "my history");
        }
        const std::string bytes = program.writePackage(package);
        EXPECT_EQ(InstallPackage(program.dir.path(), key.sign(bytes), key.publicBase64()),
                  InstallResult::Installed);
        EXPECT_EQ(program.dir.read("Tavrelo"), "new");
        EXPECT_EQ(program.dir.read("doc/Ebook.ini"), "an example"); // not a state file
        EXPECT_EQ(program.dir.read("Ebook.ini.d/x"), "another name: installed");
        EXPECT_EQ(FileExists(program.dir.file("Ebook.ini")), present);
        EXPECT_EQ(FileExists(program.dir.file("Bookmark.lst")), present);
        if (present) {
            EXPECT_EQ(program.dir.read("Ebook.ini"), "mine");
            EXPECT_EQ(program.dir.read("Bookmark.lst"), "my history");
        }
        // Where file names are case-sensitive, BOOKMARK.LST and ebook.ini would be files beside
        // the user's own, so the checks above would not notice them.
        for (const char* name : {"BOOKMARK.LST", "ebook.ini", ".Bookmark.lst.tmp-ABCDEF", ".tavrelo-staging"})
            EXPECT_FALSE(FileExists(program.dir.file(name))) << name;
    }
}

TEST(InstallPackage, RefusesAnythingNotSignedWholeByTheBuiltInKeyAndChangesNothing) {
    test::TestKey key;
    test::TestKey otherKey;
    struct Case {
        const char* name;
        std::vector<ArchiveWriter::Entry> entries;
        // Makes the published package and signature from the signed bytes.
        std::function<void(std::string& package, std::string& signature)> tamper;
        // The key handed to InstallPackage as the built-in one; empty for a build that has none.
        std::string publicKey;
        InstallResult expected;
    };
    // Leaves package and signature matching, so that a refusal comes from the key or the entries
    // and not from a damaged signature.
    const auto none = [](std::string&, std::string&) {};
    // A signature of the wrong length counts as none: 40 raw bytes are short of 64, and 60 of the
    // 88 base64 characters decode to just 45 bytes. One of full length that does not match is
    // BadSignature. In the PlaceTaken cases a.txt stands first, so an installer that moved files
    // in before finding the conflict would leave it behind for the listing to show.
    const Case cases[] = {
        {"one flipped byte", kGoodPackage, [](std::string& p, std::string&) { p[p.size() / 2] ^= 0x01; },
         key.publicBase64(), InstallResult::BadSignature},
        {"signed by another key", kGoodPackage, [&](std::string& p, std::string& s) { s = otherKey.sign(p); },
         key.publicBase64(), InstallResult::BadSignature},
        {"truncated package", kGoodPackage, [](std::string& p, std::string&) { p.resize(p.size() - 30); },
         key.publicBase64(), InstallResult::BadSignature},
        {"missing signature", kGoodPackage, [](std::string&, std::string& s) { s.clear(); },
         key.publicBase64(), InstallResult::NoSignature},
        {"truncated signature", kGoodPackage, [](std::string&, std::string& s) { s.resize(40); },
         key.publicBase64(), InstallResult::NoSignature},
        {"truncated base64 signature", kGoodPackage,
         [](std::string&, std::string& s) { s = test::Base64(s).substr(0, 60); }, key.publicBase64(),
         InstallResult::NoSignature},
        {"a build without a key", kGoodPackage, none, "", InstallResult::NoKey},
        {"a signed package that climbs out",
         {{.name = "Tavrelo", .data = "new"}, {.name = "../escaped", .data = "x"}},
         none,
         key.publicBase64(),
         InstallResult::UnsafeEntry},
        {"a signed package with an absolute path",
         {{.name = "Tavrelo", .data = "new"}, {.name = "/tmp/x", .data = "x"}},
         none,
         key.publicBase64(),
         InstallResult::UnsafeEntry},
        {"a signed package into the staging directory",
         {{.name = "Tavrelo", .data = "new"}, {.name = ".tavrelo-staging/Tavrelo", .data = "x"}},
         none,
         key.publicBase64(),
         InstallResult::UnsafeEntry},
        {"signed whole, as packages once were", kGoodPackage,
         [&](std::string& p, std::string& s) { s = key.signWhole(p); }, key.publicBase64(),
         InstallResult::BadSignature},
        {"a signed package with a link",
         {{.name = "Tavrelo", .data = "new"}, {.name = "lib", .data = "/etc", .unixMode = 0120777}},
         none,
         key.publicBase64(),
         InstallResult::UnsafeEntry},
        {"a signed package with a file where the program has a directory",
         {{.name = "a.txt", .data = "x"}, {.name = "Tavrelo", .data = "new"}, {.name = "data", .data = "x"}},
         none,
         key.publicBase64(),
         InstallResult::PlaceTaken},
        {"a signed package with a directory where the program has a file",
         {{.name = "a.txt", .data = "x"},
          {.name = "Tavrelo", .data = "new"},
          {.name = "data/old.txt/x", .data = "x"}},
         none,
         key.publicBase64(),
         InstallResult::PlaceTaken},
        {"a signed package without a reader at its root",
         {{.name = "bin/Tavrelo", .data = "new"}},
         none,
         key.publicBase64(),
         InstallResult::NoReader},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ProgramDir program;
        std::string package = program.writePackage(c.entries);
        // The signature is made before tamper runs, so it belongs to the untouched bytes unless
        // the case replaces it.
        std::string signature = key.sign(package);
        c.tamper(package, signature);
        // The changed bytes must go back to disk, since InstallPackage reads the package from
        // there.
        program.dir.write("Tavrelo.zip", package);
        const std::vector<std::string> before = program.listing();

        EXPECT_EQ(InstallPackage(program.dir.path(), signature, c.publicKey), c.expected);

        // The package and the staging directory are deleted and nothing else changed.
        std::vector<std::string> expected = before;
        // The listing was taken with the package in place, and a refusal deletes the package.
        std::erase(expected, "Tavrelo.zip");
        EXPECT_EQ(program.listing(), expected);
        // The listing compares names alone, so the old reader's contents and mode need checks of
        // their own.
        EXPECT_EQ(program.dir.read("Tavrelo"), test::ProgramDir::kOldReader);
        EXPECT_EQ(program.mode("Tavrelo"), 0755u);
        // This path lies beside the program directory, where listing() does not look.
        EXPECT_FALSE(std::filesystem::exists(program.dir.path() + "/../escaped"));
    }
}

} // namespace
} // namespace tav
