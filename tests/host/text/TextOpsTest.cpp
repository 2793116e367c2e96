#include "host/text/TextOps.h"

#include "host/text/GbkLiteral.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tav {
namespace {

using namespace tav::literals;

// "\x81\x7C" is one GBK character whose second byte is "|"; "\xB0\x41" one
// whose second byte is "A". Both trap any byte-by-byte treatment.
const std::string kPipeTrail = "\x81\x7C";
const std::string kUpperTrail = "\xB0\x41";

TEST(FindText, FindsOnlyAtCharacterBoundaries) {
    struct Case {
        std::string text, what;
        int start, expected;
    };
    const Case cases[] = {
        {"abcabc", "bc", 1, 2},
        {"abcabc", "bc", 3, 5},
        {"abcabc", "bc", 5, 5},
        {"abcabc", "bc", 6, -1},
        {"abcabc", "abc", 0, 1}, // a start below 1 searches from the beginning
        {"abcabc", "abc", -5, 1},
        {"abc", "c", 4, -1}, // start past the end
        {"abc", "", 1, -1},  // nothing to look for
        {"", "a", 1, -1},
        {"abc", "abcd", 1, -1},
        {"a" + kPipeTrail + "|b", "|", 1, 4}, // the pipe inside the character is skipped
        {kPipeTrail + kPipeTrail, "|", 1, -1},
        {kPipeTrail + kPipeTrail, "\x7C\x81", 1, -1},
        {"第一章 开始"_gbk, "章"_gbk, 1, 5},
        {"中文中文"_gbk, "文"_gbk, 3, 3},
        {"中文中文"_gbk, "文"_gbk, 5, 7},
        // A byte pair that straddles two characters is no match.
        {"\xB0\xA1\xB0\xA1", "\xA1\xB0", 1, -1},
        // A lead byte at the very end stands alone.
        {"ab\x81", "\x81", 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "text \"" << c.text << "\" what \"" << c.what << "\" start " << c.start);
        EXPECT_EQ(FindText(c.text, c.what, c.start), c.expected);
    }
}

TEST(FindText, IgnoringCaseFoldsOnlyAsciiLetters) {
    struct Case {
        std::string text, what;
        int start, expected;
    };
    const Case cases[] = {
        {"Hello World", "WORLD", 1, 7},       {"Hello World", "world", 8, -1}, {"abcABC", "Abc", 2, 4},
        {"a" + kUpperTrail + "a", "a", 2, 4}, // the "A" inside the character is not a letter
        {kUpperTrail, "\xB0\x61", 1, -1},     // nor is another character its lower case
        {"第ABC章"_gbk, "abc", 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\" what \"" << c.what << "\"");
        EXPECT_EQ(FindTextNoCase(c.text, c.what, c.start), c.expected);
    }
}

TEST(FindText, FindsTheLastOccurrence) {
    struct Case {
        std::string text, what;
        int expected;
    };
    const Case cases[] = {
        {"abcabc", "abc", 4},
        {"aaaa", "aa", 3}, // overlapping occurrences count
        {"abc", "x", -1},
        {"abc", "", -1},
        {"", "a", -1},
        {"|" + kPipeTrail, "|", 1}, // the last "|" byte is inside a character
        {"章节章节"_gbk, "章"_gbk, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\" what \"" << c.what << "\"");
        EXPECT_EQ(FindLastText(c.text, c.what), c.expected);
    }
}

TEST(TextParts, CountBytesAndStayInsideTheText) {
    struct Case {
        const char* name;
        std::string actual, expected;
    };
    const Case cases[] = {
        {"left", LeftText("abcdef", 2), "ab"},
        {"left all", LeftText("abc", 10), "abc"},
        {"left none", LeftText("abc", 0), ""},
        {"left negative", LeftText("abc", -1), ""},
        {"right", RightText("abcdef", 2), "ef"},
        {"right all", RightText("abc", 10), "abc"},
        {"right negative", RightText("abc", -2), ""},
        {"mid", MidText("abcdef", 2, 3), "bcd"},
        {"mid to end", MidText("abcdef", 5, 10), "ef"},
        {"mid last byte", MidText("abcdef", 6, 1), "f"},
        {"mid past end", MidText("abcdef", 7, 1), ""},
        {"mid start 0", MidText("abcdef", 0, 3), ""},
        {"mid start negative", MidText("abcdef", -1, 3), ""},
        {"mid no count", MidText("abcdef", 2, 0), ""},
        {"bytes, not characters", LeftText("中文"_gbk, 2), "中"_gbk},
        {"mid of GBK", MidText("中文字"_gbk, 3, 2), "文"_gbk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(ReplaceAllText, ReplacesEveryWholeCharacterMatch) {
    struct Case {
        std::string text, from, to, expected;
    };
    const Case cases[] = {
        {"a-b-c", "-", "+", "a+b+c"},
        {"aaa", "aa", "b", "ba"}, // left to right, no overlap
        {"abc", "b", "", "ac"},
        {"abc", "", "x", "abc"},
        {"abab", "ab", "abab", "abababab"}, // the replacement is not searched again
        {"", "a", "b", ""},
        {"x" + kPipeTrail + "|", "|", "/", "x" + kPipeTrail + "/"},
        {"<br>第一章<br>"_gbk, "<br>", "\r\n", "\r\n第一章\r\n"_gbk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\" from \"" << c.from << "\"");
        EXPECT_EQ(ReplaceAllText(c.text, c.from, c.to), c.expected);
    }
}

TEST(SplitText, KeepsInnerEmptyPiecesAndNeverSplitsACharacter) {
    struct Case {
        std::string text, separator;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a|b|c", "|", {"a", "b", "c"}},
        {"a||b", "|", {"a", "", "b"}},
        {"|a", "|", {"", "a"}},
        {"a|", "|", {"a"}},      // the empty last piece is dropped
        {"a||", "|", {"a", ""}}, // only the last one
        {"|", "|", {""}},
        {"abc", "|", {"abc"}},
        {"", "|", {}},
        {"abc", "", {"abc"}},
        {"one|&|two|&|", "|&|", {"one", "two"}},
        {"\xB0\xA1" + kPipeTrail + "|b", "|", {"\xB0\xA1" + kPipeTrail, "b"}},
        {kPipeTrail + "&|" + "x|&|", "|&|", {kPipeTrail + "&|x"}},
        {"第一行\r\n第二行\r\n"_gbk, "\r\n", {"第一行"_gbk, "第二行"_gbk}},
        {"甲　乙"_gbk, "　"_gbk, {"甲"_gbk, "乙"_gbk}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\" separator \"" << c.separator << "\"");
        EXPECT_EQ(SplitText(c.text, c.separator), c.expected);
    }
}

TEST(LeadingNumber, ReadsTheDecimalNumberAtTheStart) {
    struct Case {
        std::string text;
        double number;
        int whole;
    };
    const Case cases[] = {
        {"12.9", 12.9, 12},
        {"-12.9", -12.9, -12}, // truncated toward zero
        {"  -3x", -3, -3},
        {"\t+7", 7, 7},
        {"\r\n42", 42, 42},
        {"abc", 0, 0},
        {"", 0, 0},
        {"-", 0, 0},
        {".", 0, 0},
        {"- 5", 0, 0}, // no blanks after the sign
        {".5", 0.5, 0},
        {"5.", 5, 5},
        {"1e3", 1, 1},  // no exponent
        {"0x1F", 0, 0}, // no hexadecimal
        {"519", 519, 519},
        {"007", 7, 7},
        {"3.14.15", 3.14, 3},
        {"12px", 12, 12},
        {"４２", 0, 0}, // full-width digits are not digits
        {"99999999999", 99999999999.0, INT_MAX},
        {"-99999999999", -99999999999.0, INT_MIN},
        {"1" + std::string(400, '0'), HUGE_VAL, INT_MAX},
        {"0." + std::string(400, '0') + "1", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\"");
        EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.number);
        EXPECT_EQ(LeadingInt(c.text), c.whole);
    }
}

TEST(NumberText, WritesWholeNumbersPlainlyAndOthersWith13Digits) {
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {42, "42"},
        {-519, "-519"},
        {1e15, "1000000000000000"},
        {-9007199254740993.0, "-9007199254740992"},
        {9.2233720368547748e18, "9223372036854774784"},
        {-9223372036854775808.0, "-9223372036854775808"},
        {9223372036854775808.0, "9.223372036855e+18"}, // past 64 bits
        {5.0 / 300 * 100, "1.666666666667"},
        {12.5, "12.5"},
        {0.1 + 0.2, "0.3"},
        {-2.25, "-2.25"},
        {1.0 / 3, "0.3333333333333"},
        {123456.789, "123456.789"},
        {0.00001, "1e-05"},
        {HUGE_VAL, "inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value);
        EXPECT_EQ(NumberText(c.value), c.expected);
    }
}

TEST(RoundHalfAway, RoundsTheNumberAsWrittenHalvesAwayFromZero) {
    struct Case {
        double value;
        int places;
        double expected;
    };
    const Case cases[] = {
        {2.675, 2, 2.68}, // the double is 2.67499999999999982236...
        {1.005, 2, 1.01},
        {-2.675, 2, -2.68},
        {2.5, 0, 3},
        {-2.5, 0, -3},
        {0.5, 0, 1},
        {0.49, 0, 0},
        {1.4999999, 0, 1},
        {1234.5678, 2, 1234.57},
        {1234.5678, -2, 1200},
        {1250, -2, 1300},
        {49, -2, 0},
        {50, -2, 100},
        {0.004, 2, 0},
        {0.005, 2, 0.01},
        {99.995, 2, 100}, // carrying into a new digit
        {1.0 / 3, 5, 0.33333},
        {7, 3, 7},
        {0, 2, 0},
        {123456789.123, 20, 123456789.123},
        {0.1 + 0.2, 2, 0.3},
        {5.0 / 300 * 100, 2, 1.67},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value << " places " << c.places);
        EXPECT_EQ(RoundHalfAway(c.value, c.places), c.expected);
    }
    EXPECT_TRUE(std::isinf(RoundHalfAway(HUGE_VAL, 2)));
    EXPECT_TRUE(std::isnan(RoundHalfAway(NAN, 2)));
}

TEST(LowerText, LowersOnlyAsciiLettersOutsideDoubleByteCharacters) {
    EXPECT_EQ(LowerText("Hello, WORLD 123"), "hello, world 123");
    EXPECT_EQ(LowerText(kUpperTrail + "AZ"), kUpperTrail + "az");
    EXPECT_EQ(LowerText("\x81"), "\x81");
    EXPECT_EQ(LowerText("中ABC文"_gbk), "中abc文"_gbk);
}

TEST(RemoveBlanks, RemovesHalfAndFullWidthBlanksThatAreWholeCharacters) {
    struct Case {
        std::string text, expected;
    };
    const Case cases[] = {
        {" a b ", "ab"},
        {"　　第一章　开始"_gbk, "第一章开始"_gbk},
        {"\t\r\n", "\t\r\n"}, // only the two kinds of blank
        // "\xB0\xA1" + "\xA1\xB0": the A1 A1 bytes straddle two characters.
        {"\xB0\xA1\xA1\xB0", "\xB0\xA1\xA1\xB0"},
        {"\x81\x20", "\x81\x20"}, // a space as second byte stays
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\"");
        EXPECT_EQ(RemoveBlanks(c.text), c.expected);
    }
}

} // namespace
} // namespace tav
