/*
 * Checks which directory the program picks to run in. RunDirectoryFor is driven with explicit
 * inputs against real directories under a scratch root, so both the returned path and what appears
 * on disk can be checked. RunDirectory is then run on the real environment and executable, and
 * IsInstalledProgramDir on path spellings alone. The last checks join the two: an installation
 * directory passed to RunDirectoryFor rules out the executable's own directory.
 */
#include "host/files/RunDirectory.h"

#include "ScratchDir.h"
#include "host/text/GbkCodec.h"
#include "tests/support/ScopedEnv.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace tav {
namespace {

using test::ScratchDir;
namespace fs = std::filesystem;
using test::ScopedEnv;

TEST(RunDirectory, PrefersOverrideThenWritableExecutableDirThenConfigDir) {
    ScratchDir scratch;
    const std::string root = scratch.path();
    const std::string exeDir = root + "/bin";
    fs::create_directory(exeDir);
    const std::string missingExeDir = root + "/no-such-bin"; // cannot be written to

    struct Case {
        const char* name;
        RunDirectoryInputs inputs;
        std::string expected; // UTF-8
        bool created;         // whether the directory had to be made
    };
    // Inputs are the override, the executable's directory, the config home and the home directory.
    // Each case that creates a directory expects a different one, so no earlier case can have made
    // it already. A trailing slash is dropped from the result.
    const Case cases[] = {
        {"override", {root + "/home/", exeDir, root + "/xdg", root}, root + "/home", true},
        {"override in Chinese", {root + "/小说阅读", exeDir, "", root}, root + "/小说阅读", true},
        {"writable executable dir", {"", exeDir + "/", root + "/xdg", root}, exeDir, false},
        {"config home", {"", missingExeDir, root + "/xdg", root}, root + "/xdg/Tavrelo", true},
        {"no executable dir", {"", "", root + "/xdg2/", root}, root + "/xdg2/Tavrelo", true},
        {"relative config home is ignored",
         {"", missingExeDir, "xdg", root},
         root + "/.config/Tavrelo",
         true},
        {"no config home", {"", missingExeDir, "", root + "/h"}, root + "/h/.config/Tavrelo", true},
        {"nowhere else to go", {"", missingExeDir, "", ""}, missingExeDir, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunDirectoryFor(c.inputs), std::string(c.expected));
        if (c.created) {
            EXPECT_TRUE(fs::is_directory(c.expected));
        }
    }
    // The last case returns this path as the final resort, yet it must not be created.
    EXPECT_FALSE(fs::exists(missingExeDir));
}

TEST(RunDirectory, ReadsTheEnvironmentAndTheRunningExecutable) {
    ScratchDir scratch;
    {
        ScopedEnv home("TAVRELO_HOME", scratch.path().c_str());
        EXPECT_EQ(RunDirectory(), scratch.path());
    }
    // An empty override counts as none, so the choice falls to the executable's directory.
    ScopedEnv empty("TAVRELO_HOME", "");
    // The test runs from its build directory, which is writable.
    const fs::path exe = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(RunDirectory(), std::string(exe.parent_path().string()));
}

// An installed program keeps its files in the configuration directory even
// where it could write beside itself, as root can in /usr/bin.
TEST(RunDirectory, AnInstalledProgramNeverUsesItsOwnDirectory) {
    ScratchDir scratch;
    const std::string root = scratch.path();
    const std::string bin = root + "/prefix/bin";
    fs::create_directories(bin);
    // Paths match by whole components: "/prefix/bin2" and "/usrdata/bin" merely begin with the
    // same letters as "/prefix/bin" and "/usr". Anything under /usr counts as installed, whatever
    // installBinDir says.
    struct Case {
        const char* name;
        std::string exeDir, installBinDir;
        bool installed;
    } cases[] = {
        {"the installation's bin directory", bin, bin, true},
        {"the same, written another way", bin + "/", root + "/prefix/./bin", true},
        {"under /usr", "/usr/bin", "", true},
        {"under /usr/local", "/usr/local/games", bin, true},
        {"a portable directory", root, bin, false},
        {"a sibling of the bin directory", root + "/prefix/bin2", bin, false},
        {"a directory named like /usr", "/usrdata/bin", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsInstalledProgramDir(c.exeDir, c.installBinDir), c.installed);
    }
    // bin exists and is writable, so only the second argument decides between the two results
    // below.
    const RunDirectoryInputs inputs{"", bin, root + "/xdg", root};
    EXPECT_EQ(RunDirectoryFor(inputs, bin), std::string(root + "/xdg/Tavrelo"));
    EXPECT_EQ(RunDirectoryFor(inputs, root + "/elsewhere/bin"), std::string(bin));
}

} // namespace
} // namespace tav
