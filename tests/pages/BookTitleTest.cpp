/*
 * Checks how a book's path becomes its title and how page numbers are filled with zeros.
 */
#include "pages/BookTitle.h"

#include <gtest/gtest.h>

namespace tav {

// Two kinds of failure are told apart: no slash gives an empty title, while a slash with no dot
// behind it gives the literal text Error.
TEST(BookTitleFromPath, TakesTheNameBetweenLastSlashAndLastDot) {
    struct Case {
        std::string path, title;
    } cases[] = {
        {"/home/u/书/小说.txt", "小说"},
        {"/home/u/a.b.epub", "a.b"},
        {"/books/.txt", ""},
        {"/a.b/c", "Error"},         // the last "." lies before the last "/"
        {"/home/u/readme", "Error"}, // no "." at all
        {"小说.txt", ""},            // no "/" at all
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(BookTitleFromPath(c.path), c.title);
    }
}

// The width is a minimum, not a limit: 123456 keeps its six digits.
TEST(PadNumber, FillsWithZerosUpToTheWidth) {
    EXPECT_EQ(PadNumber(12, 5), "00012");
    EXPECT_EQ(PadNumber(0, 5), "00000");
    EXPECT_EQ(PadNumber(12345, 5), "12345");
    EXPECT_EQ(PadNumber(123456, 5), "123456");
}

} // namespace tav
