/*
 * Checks the clean-up of book text and the rules that drop lines from it. CleaningRules turns a
 * list of expressions into a filter, and CleanBookText applies that filter while it normalises
 * blank lines, indentation and line ends.
 */
#include "book/CleanText.h"

#include "host/text/GbkCodec.h"

#include <gtest/gtest.h>

namespace tav {

TEST(CleanBookText, SqueezesBlankLinesIndentsEveryParagraphAndDropsRuleLines) {
    const CleaningRules rules("本书首发\n请记住本站.*网址\n");
    struct Case {
        const char* name;
        const char* in;
        const char* out;
        // Counts lines dropped by a rule only; squeezed blank lines leave it at 0.
        int dropped;
    } cases[] = {
        {"blank lines between paragraphs", "第一段\r\n\r\n\r\n第二段\r\n", "　　第一段\r\n　　第二段", 0},
        {"every indentation becomes two full-width spaces",
         "    四个空格\r\n\t制表符\r\n　　全角\r\n\xC2\xA0\xC2\xA0不换行空格\r\n无缩进",
         "　　四个空格\r\n　　制表符\r\n　　全角\r\n　　不换行空格\r\n　　无缩进", 0},
        {"lines of blanks only are blank", "甲\r\n  　\t \r\n乙", "　　甲\r\n　　乙", 0},
        {"trailing blanks go", "甲  　\r\n", "　　甲", 0},
        {"rule lines anywhere in the line",
         "正文\r\n  本书首发于某站，欢迎阅读\r\n请记住本站的网址：x.com\r\n正文二", "　　正文\r\n　　正文二",
         2},
        {"LF and CR line ends", "一\n二\r三", "　　一\r\n　　二\r\n　　三", 0},
        {"empty text", "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int dropped = 0;
        EXPECT_EQ(CleanBookText(c.in, rules, dropped), c.out);
        EXPECT_EQ(dropped, c.dropped);
    }
}

TEST(CleaningRules, OneExpressionALineOverWholeCharacters) {
    // Six lines, of which two count: the comment and the blank lines are skipped, and "(unclosed"
    // is the invalid one. The CR after ^第.章$ must not become part of the expression, or 第一章 would
    // not match.
    const CleaningRules rules("# 广告\n\n[、。]{3}\n(unclosed\n^第.章$\r\n  \n");
    EXPECT_EQ(rules.count(), 2);
    EXPECT_EQ(rules.invalid(), 1);
    EXPECT_TRUE(rules.dropsLine("好、。、啊"));
    // 、。 is two characters but six bytes, so a class matching bytes would find its three in a row.
    EXPECT_FALSE(rules.dropsLine("好、。啊")) << "a class is of characters, never of their bytes";
    EXPECT_TRUE(rules.dropsLine("第一章"));
    EXPECT_FALSE(rules.dropsLine("第一章 开始"));
    EXPECT_FALSE(rules.dropsLine("# 广告"));
    EXPECT_FALSE(CleaningRules().dropsLine("anything"));

    // Written on Windows: GB18030 bytes, read as such.
    const CleaningRules gbk(Utf8ToGb18030("请记住本站\r\n"));
    EXPECT_EQ(gbk.count(), 1);
    EXPECT_TRUE(gbk.dropsLine("请记住本站网址"));
}

} // namespace tav
