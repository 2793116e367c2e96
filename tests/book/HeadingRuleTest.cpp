/*
 * Checks which lines a HeadingRule takes for chapter headings, for the named rules and for
 * expressions a user types. headingsOf() runs one expression over a text, and named() looks up the
 * expression of a built-in name. Expressions that cannot serve must be refused with a reason and
 * find nothing.
 */
#include "book/HeadingRule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav {
namespace {

std::vector<std::string> headingsOf(const std::string& expression, const std::string& text) {
    std::vector<std::string> found;
    const HeadingRule rule(expression);
    EXPECT_TRUE(rule.valid()) << rule.error();
    // The views are copied into strings, so the result does not depend on the text staying alive.
    rule.forEachHeading(text, [&](std::string_view heading) { found.emplace_back(heading); });
    return found;
}

const std::string& named(const char* name) {
    for (const NamedHeadingRule& rule : NamedHeadingRules())
        if (rule.name == name)
            return rule.expression;
    // An expression that never matches, static so that the returned reference stays valid.
    static const std::string none = "(?!)";
    ADD_FAILURE() << name;
    return none;
}

TEST(HeadingRule, TheNamedRulesFindTheirHeadings) {
    // The line ends are mixed on purpose. A heading runs up to the LF, so it keeps the CR of a CR
    // LF line, while 后记 has none. 第十章 ends the text without a break: 默认 misses it and the other
    // two rules find it.
    const std::string text = "序章 初见\r\n"
                             "第一章 风起\r\n"
                             "他翻到第三章：开头的地方\r\n"
                             "第六回合的比赛\r\n"
                             "　　第2章 缩进的标题\r\n"
                             "楔子\r\n"
                             "卷二 江湖\r\n"
                             "番外 一\r\n"
                             "后记\n"
                             "第十章";
    struct Case {
        const char* rule;
        std::vector<std::string> expected;
    } cases[] = {
        // The built-in rule as it always was: mid-line mentions and 第六回合 too.
        {"默认", {"第一章 风起\r", "第三章：开头的地方\r", "第六回合的比赛\r", "第2章 缩进的标题\r"}},
        {"行首", {"第一章 风起\r", "　　第2章 缩进的标题\r", "第十章"}},
        {"行首及序章番外",
         {"序章 初见\r", "第一章 风起\r", "　　第2章 缩进的标题\r", "楔子\r", "卷二 江湖\r", "番外 一\r",
          "后记", "第十章"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(headingsOf(named(c.rule), text), c.expected);
    }
    EXPECT_EQ(NamedHeadingRules().front().expression, ""); // the first is the built-in rule
}

TEST(HeadingRule, AUsersExpressionFindsFromItsMatchToTheLineEnd) {
    EXPECT_EQ(headingsOf("Chapter [0-9]+", "Intro\r\nSee Chapter 12 here\r\nchapter 3\r\n"),
              std::vector<std::string>{"Chapter 12 here\r"});
    EXPECT_EQ(headingsOf("^[0-9]{3}、", "001、开始\n正文、\n002、继续"),
              (std::vector<std::string>{"001、开始", "002、继续"}));
}

TEST(HeadingRule, AnExpressionThatCannotServeIsRefusedWithTheReason) {
    // The first two do not compile. The other two do, but can match an empty string.
    for (const std::string& bad :
         {std::string("第("), std::string("[章"), std::string("a*"), std::string("^")}) {
        SCOPED_TRACE(bad);
        const HeadingRule rule(bad);
        EXPECT_FALSE(rule.valid());
        EXPECT_FALSE(rule.error().empty());
        int found = 0;
        EXPECT_FALSE(rule.forEachHeading("第一章\n", [&](std::string_view) { ++found; }));
        EXPECT_EQ(found, 0);
    }
    EXPECT_TRUE(HeadingRule("").builtIn());
}

} // namespace
} // namespace tav
