#pragma once

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tav::test {

// Makes a FIFO at path (no process ever writes to it).
inline bool MakeFifo(const std::string& path) {
    return ::mkfifo(path.c_str(), 0600) == 0;
}

// Runs operation, which may open the FIFO at fifoPath, on a thread of its own.
// True when it returned by itself within a few seconds. When it waits in the
// kernel instead, a writer opens and closes the FIFO to free it, so a failing
// test still ends.
inline bool ReturnsWithoutAWriter(const std::string& fifoPath, const std::function<void()>& operation) {
    std::future<void> done = std::async(std::launch::async, operation);
    if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
        return true;
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        const int fd = ::open(fifoPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }
    return false;
}

} // namespace tav::test
