#include "book/zip/EntryWriters.h"

#include "book/zip/ZipReader.h"
#include "host/files/FileOps.h"

#include <unzip.h>

#include <cerrno>
#include <chrono>
#include <exception>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace tav {
namespace {

// What ZipReader's own writing of an entry does, through this thread's handle:
// the same results, and `written` counts the bytes read as its budget does.
int writeEntry(unzFile h, EntryWriters::Job& job, std::vector<char>& block) {
    const int fd = std::exchange(job.fd, -1);
    unz64_file_pos position{job.directoryPosition, job.entryNumber};
    if (unzGoToFilePos64(h, &position) != UNZ_OK || unzOpenCurrentFile(h) != UNZ_OK) {
        ::close(fd);
        return kZipEntryUnreadable;
    }
    while (true) {
        const int n = unzReadCurrentFile(h, block.data(), static_cast<unsigned>(block.size()));
        if (n < 0) {
            ::close(fd);
            unzCloseCurrentFile(h);
            return kZipReadFailed;
        }
        if (n == 0)
            break;
        // minizip never gives more than the stated size; the reader charged
        // that size to its budget before handing the entry over.
        if (n > job.statedSize - job.written) {
            ::close(fd);
            unzCloseCurrentFile(h);
            return kZipBudgetExceeded;
        }
        job.written += n;
        if (!WriteAll(fd, std::string_view(block.data(), static_cast<std::size_t>(n)))) {
            ::close(fd);
            unzCloseCurrentFile(h);
            return kZipWriteFailed;
        }
    }
    if (::close(fd) != 0) {
        unzCloseCurrentFile(h);
        return kZipWriteFailed;
    }
    // minizip checks the CRC when the entry is closed after its last byte; data
    // that ends before its stated size is just as corrupt.
    if (unzCloseCurrentFile(h) == UNZ_CRCERROR || job.written != job.statedSize)
        return kZipReadFailed;
    return kZipExtractDone;
}

} // namespace

int EntryWriters::openTarget(const std::string& nativeTarget, bool& created) {
    // O_NOFOLLOW: a link already standing at the target is never written through.
    constexpr int kFlags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(nativeTarget.c_str(), kFlags | O_EXCL, 0666);
    created = fd >= 0;
    if (fd < 0 && errno == EEXIST)
        fd = ::open(nativeTarget.c_str(), kFlags | O_TRUNC, 0666);
    return fd;
}

EntryWriters::EntryWriters(const std::string& nativeArchivePath, int threads) {
    for (int i = 0; i < threads; ++i) {
        unzFile h = unzOpen64(nativeArchivePath.c_str());
        if (h == nullptr)
            break;
        try {
            std::vector<char> block(kZipBlockBytes);
            m_threads.emplace_back([this, h, block = std::move(block)]() mutable { run(h, block); });
        } catch (const std::exception&) {
            unzClose(h);
            break;
        }
    }
}

EntryWriters::~EntryWriters() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_work.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void EntryWriters::submit(const std::shared_ptr<Job>& job) {
    {
        const std::lock_guard lock(m_mutex);
        m_queue.push_back(job);
    }
    m_work.notify_one();
}

bool EntryWriters::waitFor(const Job& job, int milliseconds) {
    std::unique_lock lock(m_mutex);
    return m_done.wait_for(lock, std::chrono::milliseconds(milliseconds), [&job] { return job.finished; });
}

void EntryWriters::run(void* handle, std::vector<char>& block) {
    unzFile h = handle;
    while (true) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(m_mutex);
            m_work.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty())
                break;
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        const int result = writeEntry(h, *job, block);
        {
            const std::lock_guard lock(m_mutex);
            job->result = result;
            job->finished = true;
        }
        m_done.notify_all();
    }
    unzClose(h);
}

} // namespace tav
