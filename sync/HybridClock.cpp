/*
 * Next raises the shared m_newest on each call, while Observe raises it only for stamps within
 * kFarFutureMs.
 */
#include "sync/HybridClock.h"

#include <algorithm>

namespace tav {

std::int64_t HybridClock::Next(std::int64_t wallMs) {
    // Newest 1000 with wall 990 gives 1001.
    m_newest = std::max(wallMs, m_newest + 1);
    return m_newest;
}

void HybridClock::Observe(std::int64_t stamp, std::int64_t wallMs) {
    if (stamp <= wallMs + kFarFutureMs)
        m_newest = std::max(m_newest, stamp);
}

} // namespace tav
