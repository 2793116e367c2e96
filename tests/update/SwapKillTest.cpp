/*
 * Kills a separate installer process at random moments and checks that the reader file is never a
 * mixture. One uninterrupted run measures how long an install takes, and 80 rounds then draw their
 * delays from that time, each with a new program directory. The installer has to be its own
 * process, because SIGKILL cannot be caught and would end the test too.
 */
#include "host/files/FileOps.h"
#include "tests/update/PackageFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <iostream>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace tav {
namespace {

using Clock = std::chrono::steady_clock;

std::string filled(char c, std::size_t size) {
    return std::string(size, c);
}

// Sets up a program directory with the old reader and a signed package of a
// new one with company; returns the signature file.
std::string prepare(test::ProgramDir& program, const test::TestKey& key) {
    std::vector<test::ArchiveWriter::Entry> entries;
    for (int i = 0; i < 40; ++i)
        entries.push_back(
            {.name = "lib/part" + std::to_string(i) + ".dat", .data = filled('p', 20000), .unixMode = 0644});
    entries.push_back({.name = "Tavrelo", .data = "NEW" + filled('n', 1 << 20), .unixMode = 0755});
    // Old and new reader are both 1048579 bytes long, so only their contents tell them apart.
    // Overwriting keeps the file's mode of 0755.
    program.dir.write("Tavrelo", "OLD" + filled('o', 1 << 20));
    const std::string package = program.writePackage(entries);
    program.dir.write("Tavrelo.zip.sig", key.sign(package));
    return program.dir.file("Tavrelo.zip.sig");
}

pid_t startProbe(const std::string& dir, const std::string& signature, const std::string& publicKey) {
    std::vector<std::string> args = {TAVRELO_INSTALL_PROBE, dir, signature, publicKey};
    std::vector<char*> argv;
    // These pointers lead into args, which must stay unchanged until the process is spawned.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

// Kills the installer at random moments, from before it starts to after it
// ends: the reader is always the whole old one or the whole new one, and the
// next check's clean-up leaves no staging directory.
TEST(SwapUnderKill, TheReaderIsAlwaysWholeOldOrWholeNew) {
    test::TestKey key;
    const std::string oldReader = "OLD" + filled('o', 1 << 20);
    const std::string newReader = "NEW" + filled('n', 1 << 20);

    // How long an uninterrupted install takes here.
    std::chrono::microseconds full{};
    {
        test::ProgramDir program;
        const std::string signature = prepare(program, key);
        const auto start = Clock::now();
        const pid_t pid = startProbe(program.dir.path(), signature, key.publicBase64());
        ASSERT_GT(pid, 0);
        int status = 0;
        ::waitpid(pid, &status, 0);
        full = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
        // A failed run would give a meaningless time for the rounds below.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_EQ(program.dir.read("Tavrelo"), newReader);
    }

    std::mt19937 random(2026);
    // The delay reaches a fifth beyond the measured time: for 50000 us it is 0 to 60000, so about
    // one in six falls after the expected end.
    std::uniform_int_distribution<long long> delay(0, full.count() * 6 / 5);
    int oldSeen = 0;
    int newSeen = 0;
    for (int round = 0; round < 80; ++round) {
        SCOPED_TRACE(round);
        test::ProgramDir program;
        const std::string signature = prepare(program, key);
        const pid_t pid = startProbe(program.dir.path(), signature, key.publicBase64());
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(pid, SIGKILL);
        // Until waitpid collects the child its pid cannot be reused, so a late kill hits no other
        // process. Waiting also ensures the installer is gone before the file is read.
        int status = 0;
        ::waitpid(pid, &status, 0);

        const std::string reader = program.dir.read("Tavrelo");
        ASSERT_TRUE(reader == oldReader || reader == newReader)
            << "a reader of " << reader.size() << " bytes";
        (reader == oldReader ? oldSeen : newSeen)++;
        // The new contents must never appear without their executable mode.
        if (reader == newReader) {
            EXPECT_EQ(program.mode("Tavrelo"), 0755u);
        }
        DeleteDirectory(program.dir.file(".tavrelo-staging"));
        EXPECT_FALSE(FileExists(program.dir.file(".tavrelo-staging")));
    }
    // How the kills divide depends on the machine's timing, so the counts are printed and not
    // asserted.
    std::cout << "uninterrupted install " << full.count() << " us; old reader after " << oldSeen
              << " kills, new after " << newSeen << "\n";
}

} // namespace
} // namespace tav
