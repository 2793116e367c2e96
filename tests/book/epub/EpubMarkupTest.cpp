#include "book/epub/EpubMarkup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav {
namespace {

TEST(StripMarkup, RemovesEachRunFromALessThanToTheNearestGreaterThan) {
    struct Case {
        std::string text, expected;
    };
    const Case cases[] = {
        {"<p>a</p>", "a"},
        {"<P CLASS=\"x\">a</P>", "a"},
        {"a &lt; b &amp; c", "a &lt; b &amp; c"}, // references are not decoded
        {"x < y\r\nz > w", "x  w"},               // a bare "<" takes everything up to the next ">"
        {"<a\r\nhref='x'>t</a>", "t"},            // across line breaks
        {"<title>书名</title><style>p{}</style>", "书名p{}"},
        {"a > b", "a > b"},
        {"<<p>>", ">"},
        {"t <unclosed", "t <unclosed"}, // no ">" after it: nothing to remove
        {"<p>t</p> <b", "t <b"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StripMarkup(c.text), c.expected);
    }
}

TEST(StripMarkup, AnUnclosedLessThanBeforeMegabytesOfText) {
    // The expression's nested lazy repeats would try every split of the text
    // after each "<"; only the text up to the last ">" is searched.
    const std::string words(4 << 20, 'w');
    EXPECT_EQ(StripMarkup("<p>a</p><" + words), "a<" + words);
    EXPECT_EQ(StripMarkup(std::string(100000, '<') + words), std::string(100000, '<') + words);
    EXPECT_EQ(StripMarkup("<" + words + ">t"), "t");
}

TEST(ForEachFirstGroup, HandsOutFirstGroupsInOrder) {
    const std::string ncx = "<content src=\"a.xhtml#x\"/><content SRC=\"b.HTML\"/><content src=\"html\"/>"
                            "<content src=\"c.xhtml\"/>";
    std::vector<std::string> groups;
    EXPECT_TRUE(ForEachFirstGroup(ncx, R"(src="([\s\S]*?)html)", "html", [&](std::string_view g) {
        groups.emplace_back(g);
        return true;
    }));
    EXPECT_EQ(groups, (std::vector<std::string>{"a.x", "b.", "", "c.x"}));

    // Stops when told to.
    groups.clear();
    ForEachFirstGroup(ncx, R"(src="([\s\S]*?)html)", "html", [&](std::string_view g) {
        groups.emplace_back(g);
        return groups.size() < 2;
    });
    EXPECT_EQ(groups.size(), 2u);

    // Nothing after the last closer is searched; a bad expression is an error.
    const std::string flood = "src=\"" + std::string(4 << 20, 'x');
    int count = 0;
    EXPECT_TRUE(
        ForEachFirstGroup("src=\"a.html" + flood, R"(src="([\s\S]*?)html)", "html", [&](std::string_view g) {
            EXPECT_EQ(g, "a.");
            return ++count > 0;
        }));
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(ForEachFirstGroup("abc", "(", "c", [](std::string_view) { return true; }));
}

} // namespace
} // namespace tav
