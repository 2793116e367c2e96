/*
 * Searches UTF-16 text with TextMatcher and compares the exact ranges found. Letter case,
 * full-width forms and line breaks inside a word must not prevent a match, while the ranges still
 * refer to the unfolded text. The last test checks the folding of single units on which this
 * rests.
 */
#include "book/TextMatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav {
namespace {

// Returns ranges in UTF-16 units, the end being one past the last unit matched.
std::vector<TextMatch> findAll(std::u16string_view needle, std::u16string_view text) {
    std::vector<TextMatch> found;
    TextMatcher(needle).findAll(text, found);
    return found;
}

TEST(TextMatcher, FindsWhatAReaderCallsTheSameText) {
    // A range includes the breaks it spans: in "那时\r\n候" the match begins at 1, CR and LF take 2
    // and 3, and "候" at 4 makes the end 5.
    struct Case {
        const char* name;
        std::u16string needle, text;
        std::vector<TextMatch> expected;
    } cases[] = {
        {"a word twice", u"时候", u"那时候，这时候。", {{1, 3}, {5, 7}}},
        {"absent", u"时候", u"那时，候", {}},
        {"Latin letters in any case", u"abc", u"xABCx aBc", {{1, 4}, {6, 9}}},
        {"full-width letters and digits", u"A1", u"Ａ１ a1 ａ１", {{0, 2}, {3, 5}, {6, 8}}},
        {"a full-width needle", u"Ｔａｖ", u"TAV", {{0, 3}}},
        {"ideographic and ASCII spaces", u"a b", u"a　b a b", {{0, 3}, {4, 7}}},
        {"Latin-1 capitals", u"été", u"ÉTÉ", {{0, 3}}},
        {"a hanzi across CR LF", u"时候", u"那时\r\n候", {{1, 5}}},
        {"a word across a lone LF", u"时候了", u"时\n候了", {{0, 4}}},
        {"Latin across a break", u"ab", u"a\r\nB", {{0, 4}}},
        {"a break is never the start", u"候", u"\n候", {{1, 2}}},
        {"the needle's own breaks dropped", u"时\r\n候", u"时候", {{0, 2}}},
        {"matches never overlap", u"aa", u"aaaa a", {{0, 2}, {2, 4}}},
        {"hanzi matches never overlap", u"哈哈", u"哈哈哈", {{0, 2}}},
        {"a whole match and one across a break", u"灯笼", u"灯笼\r\n灯\r\n笼", {{0, 2}, {4, 8}}},
        // The needle's bytes 41 42 lie at an odd byte of the text: no unit's start.
        {"no match between units", u"\u4241", u"\u4100\u0042", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(findAll(c.needle, c.text), c.expected);
    }
}

TEST(TextMatcher, AnEmptyNeedleFindsNothing) {
    // Breaks are dropped from the needle, so one made of breaks alone is as empty as "".
    EXPECT_TRUE(TextMatcher(u"\r\n").empty());
    EXPECT_TRUE(findAll(u"", u"abc").empty());
}

TEST(TextMatcher, FoldsOnlyWhatHasAnotherForm) {
    // "×" stands among the Latin-1 capitals but has no small form, so it must stay as it is.
    struct Case {
        char16_t in, out;
    } cases[] = {{u'A', u'a'},  {u'Z', u'z'}, {u'ａ', u'a'}, {u'Ｚ', u'z'},  {u'０', u'0'}, {u'！', u'!'},
                 {u'　', u' '}, {u'Ä', u'ä'}, {u'×', u'×'},  {u'第', u'第'}, {u'a', u'a'},  {u'[', u'['}};
    for (const Case& c : cases)
        EXPECT_EQ(FoldForSearch(c.in), c.out) << static_cast<int>(c.in);
}

} // namespace
} // namespace tav
