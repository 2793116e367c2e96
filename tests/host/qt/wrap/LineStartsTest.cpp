// The compact line starts answer as the plain list of starts would, whatever
// the lines' lengths.
#include "host/qt/wrap/LineStarts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Sums the lengths from 0, so n lengths give n + 1 starts: 23 and 23 give 0, 23 and 46. The last
// start opens a line whose length is not given.
std::vector<std::int32_t> startsOf(const std::vector<std::int32_t>& lengths) {
    std::vector<std::int32_t> starts{0};
    for (const std::int32_t length : lengths)
        starts.push_back(starts.back() + length);
    return starts;
}

TEST(LineStarts, AnswerAsTheListOfStarts) {
    std::vector<std::int32_t> mixed;
    // For example, i = 0, 37 and 74 give 254, 255 and 256, i = 11 gives 70000 and i = 1 gives 2.
    for (int i = 0; i < 300; ++i)
        mixed.push_back(i % 37 == 0 ? 254 + i % 3 : i % 11 == 0 ? 70000 : 1 + i % 40);
    const struct {
        const char* what;
        std::vector<std::int32_t> starts;
    } cases[] = {
        {"one line", {0}},
        {"short lines across several strides", startsOf(std::vector<std::int32_t>(200, 23))},
        {"a stride's last line and the next one's first", startsOf(std::vector<std::int32_t>(128, 1))},
        {"lengths of 254, 255 and 256 and far longer, mixed with short ones", startsOf(mixed)},
        {"lines without characters (starts repeated)", {0, 0, 0, 5, 5, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const tav::LineStarts compact(c.starts);
        ASSERT_EQ(compact.size(), c.starts.size());
        EXPECT_EQ(compact.all(), c.starts);
        for (std::size_t k = 0; k < c.starts.size(); ++k)
            ASSERT_EQ(compact.at(k), c.starts[k]) << k;
        const std::int32_t end = c.starts.back() + 3;
        // Tries every offset up to 1001, then each 997th, as the mixed case runs to more than a
        // million characters.
        for (std::int32_t offset = -2; offset <= end; offset += offset > 1000 ? 997 : 1) {
            const auto after = std::upper_bound(c.starts.begin(), c.starts.end(), offset);
            const std::size_t expected = after == c.starts.begin() ? 0 : after - c.starts.begin() - 1;
            ASSERT_EQ(compact.lineOf(offset), expected) << offset;
        }
    }
}

TEST(LineStarts, AnEmptyListIsOneLineAtZero) {
    const tav::LineStarts none(std::vector<std::int32_t>{});
    EXPECT_EQ(none.size(), 1u);
    EXPECT_EQ(none.at(0), 0);
    EXPECT_EQ(none.lineOf(40), 0u);
}

} // namespace
