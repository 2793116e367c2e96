/*
 * Keeps synced files in one in-memory map and queues background work until the test runs it. Each
 * store from webDavStore shares that map, its lock and its failure switches, so what one store
 * writes another reads. Queued work and its done callback run on the thread that calls
 * runBackground.
 */
#include "host/fake/FakeSyncServices.h"

namespace tav {

namespace {

StoreAnswer down() {
    return {StoreStatus::Failed, "服务器无响应"};
}

} // namespace

StoreAnswer FakeSyncStore::list(const std::string& folder, std::vector<std::string>& names) {
    std::lock_guard hold(m_shared->lock);
    names.clear();
    if (m_shared->down)
        return down();
    const std::string prefix = folder + "/";
    // Lists direct children only: for folder "a", "a/x" gives "x", while "a/b/x" is skipped
    // because of its second slash.
    for (const auto& [path, bytes] : m_shared->files)
        if (path.rfind(prefix, 0) == 0 && path.find('/', prefix.size()) == std::string::npos)
            names.push_back(path.substr(prefix.size()));
    // An empty folder and an absent one look the same, as folders exist only as path prefixes.
    return {names.empty() ? StoreStatus::Missing : StoreStatus::Done, {}};
}

StoreAnswer FakeSyncStore::read(const std::string& path, std::string& bytes, std::size_t maxBytes) {
    std::lock_guard hold(m_shared->lock);
    bytes.clear();
    if (m_shared->down)
        return down();
    const auto it = m_shared->files.find(path);
    if (it == m_shared->files.end())
        return {StoreStatus::Missing, {}};
    // A file of exactly maxBytes is still accepted; a larger one leaves bytes empty.
    if (it->second.size() > maxBytes)
        return {StoreStatus::Failed, "同步文件过大"};
    bytes = it->second;
    return {StoreStatus::Done, {}};
}

StoreAnswer FakeSyncStore::writeWhole(const std::string& path, const std::string& bytes) {
    std::lock_guard hold(m_shared->lock);
    if (m_shared->down || m_shared->refuseWrites)
        return down();
    m_shared->files[path] = bytes;
    ++m_shared->writes;
    return {StoreStatus::Done, {}};
}

std::unique_ptr<SyncStore> FakeSyncServices::webDavStore(const SyncPlace& place) {
    m_lastPlace = place;
    return std::make_unique<FakeSyncStore>(m_place);
}

void FakeSyncServices::runInBackground(std::function<void()> work, std::function<void()> done, int delayMs) {
    m_runs.push_back({std::move(work), std::move(done), delayMs});
}

void FakeSyncServices::finishBackground() {
    // What runs now finishes; nothing else starts, and no done is called.
    for (Run& run : m_runs)
        if (run.delayMs <= 0)
            run.work();
    m_runs.clear();
}

int FakeSyncServices::runBackground(bool onlyDue) {
    // The delayed runs waiting now (unless onlyDue), and every run without a
    // delay, also those asked for meanwhile; a delayed run asked for meanwhile
    // waits for the next call.
    std::size_t delayedNow = 0;
    // Without onlyDue, two waiting delayed runs give 2; with it the count stays 0 and delayed runs
    // are passed over.
    if (!onlyDue)
        for (const Run& run : m_runs)
            delayedNow += run.delayMs > 0 ? 1 : 0;
    int ran = 0;
    // The limit ends the loop even if work keeps queueing new runs without a delay.
    for (int guard = 0; guard < 10000; ++guard) {
        auto it = m_runs.begin();
        std::size_t delayedSeen = 0;
        // New runs join at the back, so the first delayedNow delayed entries are the ones that
        // were waiting at the start. With a count of 1, the first delayed run is taken and a
        // second is skipped.
        while (it != m_runs.end() && it->delayMs > 0 && ++delayedSeen > delayedNow)
            ++it;
        if (it == m_runs.end())
            break;
        if (it->delayMs > 0)
            --delayedNow;
        // Moved out and erased before it runs, because the work may queue more runs and so
        // invalidate the iterator.
        Run run = std::move(*it);
        m_runs.erase(it);
        run.work();
        if (run.done)
            run.done();
        ++ran;
    }
    return ran;
}

std::vector<int> FakeSyncServices::waitingDelays() const {
    std::vector<int> delays;
    for (const Run& run : m_runs)
        delays.push_back(run.delayMs);
    return delays;
}

std::string FakeSyncServices::loadPassword(const std::string& url, const std::string& user) {
    // The newline separates the two parts, so "ab" with "c" and "a" with "bc" get different keys.
    const auto it = m_passwords.find(url + "\n" + user);
    return it == m_passwords.end() ? std::string() : it->second;
}

bool FakeSyncServices::savePassword(const std::string& url, const std::string& user,
                                    const std::string& password) {
    m_passwords[url + "\n" + user] = password;
    return true;
}

} // namespace tav
