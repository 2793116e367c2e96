#pragma once

#include <cstdint>

namespace tav {

// A stamp more than this far ahead of this machine's clock comes from a
// machine whose clock is wrong: it neither wins a merge nor drags this
// machine's clock along (see HybridClock and MergePositions).
inline constexpr std::int64_t kFarFutureMs = 24LL * 60 * 60 * 1000;

// The time stamps of saved positions: the wall clock, but never earlier than
// the newest stamp seen from any machine plus 1 ms, so a machine whose clock
// runs behind still stamps its newest save as the newest. Stamps far in the
// future are not taken in, so one machine's wrong clock cannot hold the
// others' stamps back.
class HybridClock {
public:
    // A stamp for a save made now.
    std::int64_t Next(std::int64_t wallMs);
    // A stamp seen in a record (ours or a peer's).
    void Observe(std::int64_t stamp, std::int64_t wallMs);
    std::int64_t Newest() const { return m_newest; }

private:
    std::int64_t m_newest = 0;
};

// The stamp a merge ranks a record by: far-future stamps rank as the oldest.
inline std::int64_t RankedStamp(std::int64_t stamp, std::int64_t wallMs) {
    return stamp > wallMs + kFarFutureMs ? 0 : stamp;
}

} // namespace tav
