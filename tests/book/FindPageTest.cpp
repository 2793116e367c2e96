#include "book/FindPage.h"
#include "book/LoadBook.h"

#include "tests/book/BookFixture.h"

namespace tav {
namespace {

using test::BookFixture;

struct FindingPages : BookFixture {};

// 45 lines "L01".."L45" over boxes of a few lines each, 20 lines a page; line
// 30 is long enough to wrap onto a second display line, which ends in
// "TAIL", and line 40 repeats line 10.
TEST_F(FindingPages, GivesThePageOfTheFirstOccurrence) {
    std::string text;
    for (int i = 1; i <= 45; ++i) {
        std::string line = (i < 10 ? "L0" : "L") + std::to_string(i);
        if (i == 30)
            line += std::string(70, '.') + "TAIL";
        if (i == 40)
            line = "L10";
        text += (i > 1 ? "\r\n" : "") + line;
    }
    ASSERT_TRUE(LoadBook(app, book("book.txt", text), 84));
    ASSERT_GE(app.state.ChunkBoxes.size(), 3u);
    ASSERT_EQ(app.state.TotalLines, 46);

    const struct {
        const char* text;
        int page;
    } cases[] = {
        {"L01", 1},              // the book's first display line
        {"L20", 1},              // display line 19
        {"L21", 2},              // display line 20 = LinesPerPage
        {"L30", 2}, {"TAIL", 2}, // display line 30, the second of line 30
        {"L40", 0},              // replaced by a repeat of L10
        {"L10", 1},              // the first occurrence wins
        {"L41", 3},              // after the wrapped line everything moves down one
        {"L45", 3}, {"absent", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FindPageOfText(app, c.text), c.page);
    }
}

TEST_F(FindingPages, FindsNothingWithoutABook) {
    EXPECT_EQ(FindPageOfText(app, "L01"), 0);
    ASSERT_TRUE(LoadBook(app, book("book.txt", "L01\r\nL02"), 40));
    ClearBook(app);
    EXPECT_EQ(FindPageOfText(app, "L01"), 0);
}

} // namespace
} // namespace tav
