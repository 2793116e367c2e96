/*
 * Packs line starts into byte-sized differences between whole checkpoints and rebuilds them by
 * summing. The constructor fills the tables; the const queries then walk forward from a
 * checkpoint, taking each step from lengthOf.
 */
#include "LineStarts.h"

#include <algorithm>

namespace tav {

LineStarts::LineStarts(const std::vector<std::int32_t>& starts) {
    if (starts.empty()) {
        // m_count keeps its default of 1, so an empty list reads as one line at 0.
        m_checkpoints.push_back(0);
        return;
    }
    m_count = starts.size();
    m_checkpoints.reserve(m_count / kStride + 1);
    m_lengths.reserve(m_count - 1);
    for (std::size_t k = 0; k < m_count; ++k) {
        if (k % kStride == 0)
            m_checkpoints.push_back(starts[k]);
        if (k == 0)
            continue;
        const std::int32_t length = starts[k] - starts[k - 1];
        // 254 is the longest length kept in a byte, since 255 marks an entry in m_long.
        if (length >= 0 && length < kLong) {
            m_lengths.push_back(static_cast<std::uint8_t>(length));
        } else {
            m_lengths.push_back(kLong);
            m_long.push_back({static_cast<std::uint32_t>(k), length});
        }
    }
}

std::int32_t LineStarts::lengthOf(std::size_t k) const {
    const std::uint8_t length = m_lengths[k - 1];
    if (length != kLong)
        return length;
    // Entries were added in rising k, so the search is valid, and the marker guarantees a match.
    const auto found = std::lower_bound(m_long.begin(), m_long.end(), k,
                                        [](const Long& l, std::size_t line) { return l.line < line; });
    return found->length;
}

std::int32_t LineStarts::at(std::size_t k) const {
    std::int32_t start = m_checkpoints[k / kStride];
    for (std::size_t j = k / kStride * kStride + 1; j <= k; ++j)
        start += lengthOf(j);
    return start;
}

std::size_t LineStarts::lineOf(std::int32_t offset) const {
    // Passing equal starts makes a tie give the last line.
    const auto after = std::upper_bound(m_checkpoints.begin(), m_checkpoints.end(), offset);
    if (after == m_checkpoints.begin())
        return 0;
    std::size_t k = static_cast<std::size_t>(after - m_checkpoints.begin() - 1) * kStride;
    std::int32_t start = m_checkpoints[k / kStride];
    // The last block may be short, and lengths end with m_count.
    const std::size_t end = std::min(m_count, k + kStride);
    while (k + 1 < end) {
        const std::int32_t next = start + lengthOf(k + 1);
        if (next > offset)
            break;
        start = next;
        ++k;
    }
    return k;
}

std::vector<std::int32_t> LineStarts::all() const {
    std::vector<std::int32_t> starts;
    starts.reserve(m_count);
    std::int32_t start = 0;
    for (std::size_t k = 0; k < m_count; ++k) {
        start = k % kStride == 0 ? m_checkpoints[k / kStride] : start + lengthOf(k);
        starts.push_back(start);
    }
    return starts;
}

} // namespace tav
