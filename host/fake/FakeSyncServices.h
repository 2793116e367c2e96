#pragma once

#include "host/api/SyncServices.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace tav {

// A shared place in memory, for logic tests: files by path, and switches
// that make it fail like a server that is down or refuses writes.
class FakeSyncStore final : public SyncStore {
public:
    struct Shared {
        std::mutex lock;
        std::map<std::string, std::string> files; // "positions/x.tsv" -> bytes
        bool down = false;                        // every call fails
        bool refuseWrites = false;                // writes fail, reads work
        int writes = 0;
    };
    explicit FakeSyncStore(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

    StoreAnswer list(const std::string& folder, std::vector<std::string>& names) override;
    StoreAnswer read(const std::string& path, std::string& bytes, std::size_t maxBytes) override;
    StoreAnswer writeWhole(const std::string& path, const std::string& bytes) override;

private:
    std::shared_ptr<Shared> m_shared;
};

// The sync services of the fake host: a wall clock that moves only when told,
// WebDAV stores over one in-memory place, and a worker that runs only when
// the test says so (runBackground), in the order asked.
class FakeSyncServices final : public SyncServices {
public:
    std::int64_t wallClockMs() const override { return m_wallMs; }
    std::unique_ptr<SyncStore> webDavStore(const SyncPlace& place) override;
    void runInBackground(std::function<void()> work, std::function<void()> done, int delayMs) override;
    void finishBackground() override;
    std::string loadPassword(const std::string& url, const std::string& user) override;
    bool savePassword(const std::string& url, const std::string& user, const std::string& password) override;

    // Control surface for tests.
    void setWallClock(std::int64_t ms) { m_wallMs = ms; }
    // Runs the work asked for and then its done: every run without a delay,
    // also those asked for meanwhile, and (unless onlyDue) the delayed runs
    // that were waiting when called, as if their time had come. Returns how
    // many ran.
    int runBackground(bool onlyDue = false);
    // The delays of the runs waiting now.
    std::vector<int> waitingDelays() const;
    std::shared_ptr<FakeSyncStore::Shared> webDavPlace() const { return m_place; }
    const SyncPlace& lastPlace() const { return m_lastPlace; }

private:
    struct Run {
        std::function<void()> work, done;
        int delayMs;
    };
    std::int64_t m_wallMs = 1767225600000; // 2026-01-01 00:00 UTC
    std::deque<Run> m_runs;
    std::shared_ptr<FakeSyncStore::Shared> m_place = std::make_shared<FakeSyncStore::Shared>();
    std::map<std::string, std::string> m_passwords;
    SyncPlace m_lastPlace;
};

} // namespace tav
