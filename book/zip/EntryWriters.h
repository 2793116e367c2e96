#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tav {

// The bytes inflated at a time, on the caller's thread or a worker: an entry
// whose data turns out corrupt leaves the same partial file either way.
inline constexpr std::size_t kZipBlockBytes = 8192;

// Worker threads that write entries of one ZIP archive to files, each thread
// through a handle of its own on the archive (minizip's handles keep a current
// entry, so they cannot be shared). The entries of an archive are compressed
// one by one, so they inflate side by side on as many cores as there are.
class EntryWriters {
public:
    // One entry to write: where minizip finds it, the file it goes to (opened
    // for writing by the caller, and closed by the worker), and the size the
    // archive states for it. Files are created by the caller, one after the
    // other: creating files in one directory takes that directory's lock, so
    // threads creating them side by side only wait for each other.
    struct Job {
        std::uint64_t directoryPosition = 0; // unz64_file_pos of the entry
        std::uint64_t entryNumber = 0;
        std::string nativeTarget;
        int fd = -1;
        bool created = false; // the file was not there before
        std::int64_t statedSize = 0;
        // Filled in by the worker: a ZipExtractResult, and the bytes read.
        int result = 0;
        std::int64_t written = 0;
        bool finished = false;
    };

    // Opens nativeTarget as ZipReader writes an entry's file: created or
    // emptied, never through a link standing there. -1 when it cannot be;
    // created tells whether it was not there before.
    static int openTarget(const std::string& nativeTarget, bool& created);

    // Opens the archive once per thread; fewer threads when some cannot be
    // had. None at all leaves count() at 0.
    EntryWriters(const std::string& nativeArchivePath, int threads);
    ~EntryWriters();
    EntryWriters(const EntryWriters&) = delete;
    EntryWriters& operator=(const EntryWriters&) = delete;

    int count() const { return static_cast<int>(m_threads.size()); }

    void submit(const std::shared_ptr<Job>& job);
    // Waits at most the given time for job to finish; whether it has.
    bool waitFor(const Job& job, int milliseconds);

private:
    void run(void* handle, std::vector<char>& block);

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::deque<std::shared_ptr<Job>> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace tav
