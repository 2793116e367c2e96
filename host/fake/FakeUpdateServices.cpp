/*
 * Answers update requests from a table without a network, and reports programs as started without
 * starting them.
 */
#include "host/fake/FakeUpdateServices.h"

#include "host/files/AtomicWrite.h"

namespace tav {

std::string FakeUpdateServices::httpGet(const std::string& url, int timeoutMs, std::size_t maxBytes) {
    m_requests.push_back({url, timeoutMs, maxBytes});
    // Runs before the lookup, so a body served by the callback already answers this request.
    if (m_whileRequesting)
        m_whileRequesting();
    auto it = m_served.find(url);
    // A body over the limit fails whole; it isn't cut.
    if (it == m_served.end() || it->second.size() > maxBytes)
        return {};
    return it->second;
}

bool FakeUpdateServices::writeUpdater(const std::string& path) {
    return WriteFileAtomic(path, kUpdaterMarker);
}

bool FakeUpdateServices::startProgram(const std::string& path, const std::vector<std::string>& arguments) {
    m_starts.push_back({path, arguments});
    return true;
}

} // namespace tav
