// The fast line breaker against QTextLayout itself: the same line starts for
// every paragraph, over fonts, sizes and widths.
#include "host/qt/wrap/LineBreaker.h"
#include "LayoutReference.h"
#include "MixedText.h"
#include "host/qt/wrap/CharMetrics.h"
#include "host/qt/wrap/QtFonts.h"
#include "host/text/Unicode.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct Setting {
    const char* name;
    const char* face; // UTF-8
    int points;
    int width;
};

void PrintTo(const Setting& s, std::ostream* os) {
    *os << s.face << " " << s.points << " pt, " << s.width << " px";
}

class LineBreakerVsQTextLayout : public ::testing::TestWithParam<Setting> {};

// The first line where two layouts part, for a readable failure.
std::string FirstDifference(const std::vector<std::int32_t>& actual,
                            const std::vector<std::int32_t>& expected, std::u16string_view text) {
    std::size_t k = 0;
    while (k < actual.size() && k < expected.size() && actual[k] == expected[k])
        ++k;
    if (k == actual.size() && k == expected.size())
        return "none";
    const std::size_t from = k > 0 ? static_cast<std::size_t>(expected[k - 1]) : 0;
    return "line " + std::to_string(k) + " after \"" + tav::Utf16ToUtf8(text.substr(from, 60)) +
           "\": " + (k < actual.size() ? std::to_string(actual[k]) : "end") + " instead of " +
           (k < expected.size() ? std::to_string(expected[k]) : "end");
}

TEST_P(LineBreakerVsQTextLayout, GivesTheSameLineStarts) {
    const Setting s = GetParam();
    const std::string face = std::string(s.face);
    const QFont font = tav::MakeFont(face, s.points);
    // The text as a box holds it: through GBK.
    const std::u16string text = tav::Utf8ToUtf16(tav::test::MixedText(s.width + s.points, 500));

    tav::CharMetrics metrics;
    tav::LineBreaker breaker(metrics, font, s.width);
    std::vector<std::int32_t> starts;
    breaker.breakText(text, starts);

    const std::vector<std::int32_t> expected = tav::test::QTextLayoutLineStarts(text, font, s.width);
    EXPECT_EQ(starts, expected) << FirstDifference(starts, expected, text);
    // Most paragraphs must take the fast way, or this comparison proves little.
    EXPECT_GT(breaker.fastParagraphs(), 2 * breaker.layoutParagraphs());
}

std::vector<Setting> AllSettings() {
    const std::pair<const char*, const char*> faces[] = {
        {"Song", "宋体"}, {"YaHei", "微软雅黑"}, {"Arial", "Arial"}};
    std::vector<Setting> settings;
    for (auto [name, face] : faces)
        for (int points : {9, 12, 24})
            for (int width : {40, 131, 382, 1000})
                settings.push_back({name, face, points, width});
    return settings;
}

INSTANTIATE_TEST_SUITE_P(Fonts, LineBreakerVsQTextLayout, ::testing::ValuesIn(AllSettings()),
                         [](const ::testing::TestParamInfo<Setting>& info) {
                             return std::string(info.param.name) + "_" + std::to_string(info.param.points) +
                                    "pt_" + std::to_string(info.param.width) + "px";
                         });

TEST(LineBreaker, EmptyTextAndBreaksGiveLinesOfTheirOwn) {
    const QFont font = tav::MakeFont(std::string("宋体"), 10);
    tav::CharMetrics metrics;
    tav::LineBreaker breaker(metrics, font, 100);
    struct Case {
        std::u16string text;
        std::vector<std::int32_t> starts;
    };
    const Case cases[] = {
        {u"", {0}},
        {u"\r\n", {0, 2}},
        {u"a\r\nb", {0, 3}},
        {u"a\nb\rc", {0, 2, 4}},
        {u"a\r\rb", {0, 2, 3}},
        {u"a\n\r\nb", {0, 2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(tav::Utf16ToUtf8(c.text));
        std::vector<std::int32_t> starts;
        breaker.breakText(c.text, starts);
        EXPECT_EQ(starts, c.starts);
    }
}

std::u16string Repeat(std::u16string_view piece, int times) {
    std::u16string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Words of thousands of characters without a break opportunity (separator
// lines, digits, a base64 block, a long URL) are cut by the breaker itself,
// where QTextLayout takes time quadratic in their length. Short enough here
// for QTextLayout to answer, and the cuts must be its own.
TEST_P(LineBreakerVsQTextLayout, CutsLongWordsWhereQTextLayoutDoes) {
    const Setting s = GetParam();
    const QFont font = tav::MakeFont(std::string(s.face), s.points);
    const std::u16string chinese = Repeat(u"天色渐晚，山路弯弯，他说：“走吧。”", 60);
    const struct {
        const char* what;
        std::u16string paragraph;
    } cases[] = {
        {"letters between Chinese text", chinese + Repeat(u"a", 3000) + chinese},
        {"only letters", Repeat(u"a", 5000)},
        {"digits after a space", chinese + u" " + Repeat(u"1234567890", 300) + u" end " + chinese},
        {"a separator line", Repeat(u"=", 2500) + Repeat(u"—", 1200) + chinese},
        {"base64 and a URL", Repeat(u"QUJDRA", 500) + u"http://example.com/" + Repeat(u"abc", 700) + chinese},
        {"two long words", Repeat(u"x", 2000) + u" " + Repeat(u"y", 2100) + u"。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Two paragraphs, so offsets after the first count.
        const std::u16string text = u"序\r\n" + c.paragraph + u"\r\n尾";
        tav::CharMetrics metrics;
        tav::LineBreaker breaker(metrics, font, s.width);
        std::vector<std::int32_t> starts;
        breaker.breakText(text, starts);
        const std::vector<std::int32_t> expected = tav::test::QTextLayoutLineStarts(text, font, s.width);
        EXPECT_EQ(starts, expected) << FirstDifference(starts, expected, text);
    }
}

} // namespace
