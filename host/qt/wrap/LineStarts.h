#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tav {

// Where a box's display lines start, kept small: a book holds millions of
// lines, and their starts are all the layout keeps of a text it has let go.
// Each line's length takes a byte (a longer one its own entry aside), and
// every 64th line's start is stored whole, so a start is found from the
// nearest one in at most 63 steps.
class LineStarts {
public:
    LineStarts() : m_checkpoints{0} {}
    // Of ascending starts; the first is 0.
    explicit LineStarts(const std::vector<std::int32_t>& starts);

    std::size_t size() const { return m_count; }
    std::int32_t at(std::size_t k) const;
    // The last line starting at or before offset; 0 before the first.
    std::size_t lineOf(std::int32_t offset) const;
    std::vector<std::int32_t> all() const;

private:
    static constexpr std::size_t kStride = 64;
    static constexpr std::uint8_t kLong = 0xFF; // the length is in m_long
    std::int32_t lengthOf(std::size_t k) const; // of line k - 1, from start k - 1 to start k

    std::size_t m_count = 1;
    std::vector<std::int32_t> m_checkpoints; // the start of lines 0, 64, 128, ...
    std::vector<std::uint8_t> m_lengths;     // entry k - 1: start k less start k - 1
    struct Long {
        std::uint32_t line;
        std::int32_t length;
    };
    std::vector<Long> m_long; // by line
};

} // namespace tav
