/*
 * Checks the rule by which runs of CR LF shrink to one break, first on whole texts through
 * NormalizeLineBreaks and then through LineBreakNormalizer, which gets the same texts in pieces.
 * Both tests share one table, so a new row is tried at each possible cut as well.
 */
#include "book/LineBreaks.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

struct BreakCase {
    const char* what;
    std::string text;
    std::string normalised;
};

// Traced for "a\rb\r\r\nc": the CR takes b as its second byte and both stay; the next pair, CR CR,
// follows directly and is dropped; LF and c are ordinary bytes. That leaves "a\rb\nc".
const BreakCase kCases[] = {
    {"empty", "", ""},
    {"no breaks", "abc", "abc"},
    {"a leading CR LF is dropped", "\r\nabc", "abc"},
    {"only the first leading CR LF is dropped", "\r\n\r\nabc", "\r\nabc"},
    {"a single break stays", "a\r\nb", "a\r\nb"},
    {"two empty lines disappear", "a\r\n\r\n\r\nb", "a\r\nb"},
    {"a line of spaces stays", "a\r\n  \r\nb", "a\r\n  \r\nb"},
    {"a lone LF is an ordinary byte", "a\n\n\nb", "a\n\n\nb"},
    {"the byte after a CR is kept whatever it is", "a\rb\r\r\nc", "a\rb\nc"},
    {"breaks at the end become one", "a\r\n\r\n", "a\r\n"},
    {"a final CR is kept alone", "a\r", "a\r"},
    {"a text that is one CR", "\r", "\r"},
    {"a CR pair right after a break is dropped with its second byte", "a\r\n\rxb", "a\r\nb"},
    {"GBK text passes unchanged", "\xB5\xDA\xD2\xBB\xD5\xC2\r\n\r\n\xD5\xFD",
     "\xB5\xDA\xD2\xBB\xD5\xC2\r\n\xD5\xFD"},
};

TEST(LineBreaks, NormalisesBreakRuns) {
    for (const BreakCase& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NormalizeLineBreaks(c.text), c.normalised);
    }
}

// The loader feeds a book in pieces; wherever the pieces are cut, the result
// must be that of the whole text.
TEST(LineBreaks, FeedingInPiecesGivesTheWholeTextsResult) {
    for (const BreakCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // Both ends are included, so the first or the second piece is empty once; a cut between CR
        // and LF makes the normalizer carry the CR over.
        for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
            LineBreakNormalizer normalizer;
            std::string out;
            normalizer.feed(std::string_view(c.text).substr(0, cut), out);
            normalizer.feed(std::string_view(c.text).substr(cut), out);
            // Without this call a CR at the very end would still be waiting for its second byte.
            normalizer.finish(out);
            EXPECT_EQ(out, c.normalised) << "cut at " << cut;
        }
        LineBreakNormalizer bytewise;
        std::string out;
        for (char b : c.text)
            bytewise.feed(std::string_view(&b, 1), out);
        bytewise.finish(out);
        EXPECT_EQ(out, c.normalised) << "byte by byte";
    }
}

} // namespace
} // namespace tav
