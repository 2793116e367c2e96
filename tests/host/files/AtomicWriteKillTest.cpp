/*
 * Kills a process that keeps rewriting Bookmark.lst at random moments and checks that the file
 * then holds one of two complete contents. RewriteLoop starts the helper, waits for its first
 * output and later kills and reaps it; the test repeats this for 30 rounds on the same file.
 * Temporary files may remain after a kill, so they are counted, then cleared by
 * RemoveStaleTemporaries, which must leave the target whole.
 */
#include "host/files/AtomicWrite.h"
#include "host/files/FileOps.h"

#include "RewriteContents.h"
#include "ScratchDir.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tav {
namespace {

using test::ScratchDir;
namespace fs = std::filesystem;

// The rewriting helper, started with its stdout on a pipe. Whatever happens in
// the test, the process is killed and reaped when this goes.
class RewriteLoop {
public:
    RewriteLoop(const std::string& target, int first) {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        m_output = fds[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's stdout becomes the pipe. The parent closes its own write end after the
        // spawn, so a helper that dies early ends the pipe, and waitUntilWriting fails at once
        // instead of after five seconds.
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const std::string firstText = std::to_string(first);
        char* argv[] = {const_cast<char*>(TAVRELO_REWRITE_LOOP), const_cast<char*>(target.c_str()),
                        const_cast<char*>(firstText.c_str()), nullptr};
        if (::posix_spawn(&m_pid, TAVRELO_REWRITE_LOOP, &actions, nullptr, argv, environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
    }
    ~RewriteLoop() {
        killAndWait();
        if (m_output >= 0)
            ::close(m_output);
    }
    RewriteLoop(const RewriteLoop&) = delete;
    RewriteLoop& operator=(const RewriteLoop&) = delete;

    // Waits until the helper says it starts writing.
    bool waitUntilWriting() {
        pollfd ready{m_output, POLLIN, 0};
        char line[16];
        return m_pid > 0 && ::poll(&ready, 1, 5000) == 1 && ::read(m_output, line, sizeof line) > 0;
    }

    // Kills the helper and tells whether it was still running then.
    bool killAndWait() {
        // kill with -1 would signal every process this user may signal, so nothing is sent without
        // a real pid.
        if (m_pid <= 0)
            return false;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        // Makes the destructor's second call do nothing; the reaped pid may already belong to
        // another process.
        m_pid = -1;
        // A helper that had already exited by itself shows its own exit status here, and the
        // result is false.
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private:
    pid_t m_pid = -1;
    int m_output = -1;
};

std::vector<std::string> temporariesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename() != "Bookmark.lst")
            names.push_back(entry.path().filename().string());
    return names;
}

TEST(AtomicWriteKill, AKilledWriterLeavesTheOldOrTheNewFileNeverAPart) {
    ScratchDir scratch;
    const std::string target = scratch.file("Bookmark.lst");
    const std::string contents[2] = {test::RewriteContent(0), test::RewriteContent(1)};
    // A kill before the helper's first replacement must still find a whole file.
    ASSERT_TRUE(WriteFileAtomic(target, contents[0]));

    // The fixed seed repeats the same delays, 0 to 12 ms; where in a write the kill lands still
    // depends on the machine.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMs(0, 12);
    int seen[2] = {0, 0};
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        RewriteLoop writer(target, round % 2);
        ASSERT_TRUE(writer.waitUntilWriting());
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        ASSERT_TRUE(writer.killAndWait()) << "the writer stopped before it was killed";

        const std::string now = ReadFileBytes(target);
        const bool whole = now == contents[0] || now == contents[1];
        ASSERT_TRUE(whole) << "the file holds " << now.size() << " bytes of neither content";
        ++seen[now == contents[1] ? 1 : 0];
    }
    // Recorded, not asserted, because the counts depend on timing.
    RecordProperty("first", seen[0]);
    RecordProperty("second", seen[1]);
    RecordProperty("temporaries_left", static_cast<int>(temporariesIn(scratch.path()).size()));

    RemoveStaleTemporaries(scratch.path());
    EXPECT_EQ(temporariesIn(scratch.path()), std::vector<std::string>{});
    const std::string last = ReadFileBytes(target);
    EXPECT_TRUE(last == contents[0] || last == contents[1]);
}

} // namespace
} // namespace tav
