#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace tav {

// Work on items 0, 1, 2, ... done by a few threads, started in that order and
// taken in that order by the thread that owns this. At most 4 items per
// thread are in work or waiting to be taken, and no item starts while those
// already add up to aheadBytes (by the sizes given), unless none is. Without
// a thread to be had, take does the work itself.
template <class Result> class OrderedWork {
public:
    OrderedWork(std::vector<std::int64_t> sizes, std::int64_t aheadBytes, std::size_t threads,
                std::function<Result(std::size_t)> work)
        : m_sizes(std::move(sizes)), m_aheadBytes(aheadBytes), m_work(std::move(work)),
          m_results(m_sizes.size()), m_errors(m_sizes.size()), m_done(m_sizes.size(), 0),
          m_maxInWork(4 * std::max<std::size_t>(threads, 1)) {
        try {
            for (std::size_t i = 0; i < threads; ++i)
                m_threads.emplace_back([this] { run(); });
        } catch (const std::system_error&) {
            // As many threads as could be had; none, and take works alone.
        }
    }
    ~OrderedWork() {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_startable.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }
    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    std::size_t size() const { return m_sizes.size(); }

    // Whether the next item to take is done, waiting at most that long.
    bool waitForNext(std::chrono::milliseconds wait) {
        std::unique_lock lock(m_mutex);
        if (m_threads.empty())
            return true;
        return m_finished.wait_for(lock, wait, [this] { return m_done[m_nextToTake] != 0; });
    }

    // The next item's result, once waitForNext said it is done; what its work
    // threw is thrown here.
    Result takeNext() {
        std::unique_lock lock(m_mutex);
        const std::size_t i = m_nextToTake++;
        if (m_threads.empty()) {
            lock.unlock();
            return m_work(i);
        }
        m_finished.wait(lock, [this, i] { return m_done[i] != 0; });
        m_bytesInWork -= m_sizes[i];
        --m_inWork;
        std::optional<Result> result = std::move(m_results[i]);
        const std::exception_ptr error = m_errors[i];
        lock.unlock();
        // One wakes, not all: each start wakes the next worker while more can
        // start, so the taker does not queue behind every worker for the lock.
        m_startable.notify_one();
        if (error)
            std::rethrow_exception(error);
        return std::move(*result);
    }

private:
    bool startable() const {
        return m_nextToStart < m_sizes.size() && m_inWork < m_maxInWork &&
               (m_inWork == 0 || m_bytesInWork < m_aheadBytes);
    }

    void run() {
        std::unique_lock lock(m_mutex);
        while (true) {
            m_startable.wait(lock, [this] { return m_stopping || startable(); });
            if (m_stopping)
                return;
            const std::size_t i = m_nextToStart++;
            m_bytesInWork += m_sizes[i];
            ++m_inWork;
            const bool more = startable();
            lock.unlock();
            if (more)
                m_startable.notify_one();
            std::optional<Result> result;
            std::exception_ptr error;
            try {
                result.emplace(m_work(i));
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            m_results[i] = std::move(result);
            m_errors[i] = error;
            m_done[i] = 1;
            m_finished.notify_one(); // only the owner waits for results
        }
    }

    std::vector<std::int64_t> m_sizes;
    std::int64_t m_aheadBytes;
    std::function<Result(std::size_t)> m_work;
    std::mutex m_mutex;
    std::condition_variable m_startable;
    std::condition_variable m_finished;
    std::vector<std::optional<Result>> m_results;
    std::vector<std::exception_ptr> m_errors;
    std::vector<char> m_done;
    std::size_t m_maxInWork;
    std::size_t m_nextToStart = 0;
    std::size_t m_nextToTake = 0;
    std::size_t m_inWork = 0; // started and not yet taken
    std::int64_t m_bytesInWork = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace tav
