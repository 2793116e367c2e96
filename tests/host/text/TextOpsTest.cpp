/*
 * Pins down text and number helpers that work on UTF-8 strings as bytes but, when searching,
 * respect character boundaries. Positions count bytes from 1, and -1 stands for no match. Nearly
 * every test is a table of inputs and expected results walked by one loop, with a trace naming the
 * row, since a failed expectation does not stop the loop. The tests share only the constant kZhong
 * and can run in any order. Malformed bytes appear among the inputs on purpose, because the
 * helpers must take them without losing the text around them.
 */
#include "host/text/TextOps.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tav {
namespace {

// 中 is E4 B8 AD: a pattern made of the end of one character and the start of
// the next (AD E4) or of a character's last bytes (B8 AD) is no match.
const std::string kZhong = "中";

// The start position is inclusive: searching "abcabc" for "bc" from 5 still finds the match at 5,
// while from 6 it gives -1. In "第一章 开始" two three-byte characters come before 章, hence 7 and not
// 3.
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
        {kZhong + kZhong, "\xB8\xAD", 1, -1},
        {kZhong + kZhong, "\xAD\xE4", 1, -1},
        {"第一章 开始", "章", 1, 7},
        {"中文中文", "文", 4, 4},
        {"中文中文", "文", 7, 10},
        {"a😂b", "b", 1, 6},
        // A stray byte stands alone.
        {"ab\x81", "\x81", 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "text \"" << c.text << "\" what \"" << c.what << "\" start " << c.start);
        EXPECT_EQ(FindText(c.text, c.what, c.start), c.expected);
    }
}

// The position returned counts bytes of the original text, so ABC after the three-byte 第 is at 4.
// À and à are C3 80 and C3 A0, which differ by the same bit as an ASCII letter pair; folding that
// bit in every byte would wrongly match them.
TEST(FindText, IgnoringCaseFoldsOnlyAsciiLetters) {
    struct Case {
        std::string text, what;
        int start, expected;
    };
    const Case cases[] = {
        {"Hello World", "WORLD", 1, 7},
        {"Hello World", "world", 8, -1},
        {"abcABC", "Abc", 2, 4},
        {"第ABC章", "abc", 1, 4},
        {"ÀB", "àb", 1, -1}, // only ASCII letters have a case here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\" what \"" << c.what << "\"");
        EXPECT_EQ(FindTextNoCase(c.text, c.what, c.start), c.expected);
    }
}

// In "aaaa" the pattern "aa" fits at 1, 2 and 3, and the last start wins. After kZhong the same
// two bytes occur again on their own at 4, where they do count as a match. An empty pattern gives
// -1, as in the forward search.
TEST(FindText, FindsTheLastOccurrence) {
    struct Case {
        std::string text, what;
        int expected;
    };
    const Case cases[] = {
        {"abcabc", "abc", 4},  {"aaaa", "aa", 3}, // overlapping occurrences count
        {"abc", "x", -1},      {"abc", "", -1},
        {"", "a", -1},         {kZhong + "\xB8\xAD", "\xB8\xAD", 4}, // the bytes inside 中 are no match
        {"章节章节", "章", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\" what \"" << c.what << "\"");
        EXPECT_EQ(FindLastText(c.text, c.what), c.expected);
    }
}

// A count that is too large is clipped to the text, and a negative one gives an empty result. A
// start below 1 makes MidText return nothing, unlike FindText, which searches from the beginning.
TEST(TextParts, CountBytesAndStayInsideTheText) {
    struct Case {
        const char* name;
        // The helpers run while the table is being built, so the row name labels a failed
        // comparison only, not a crash inside a helper.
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
        {"bytes, not characters", LeftText("中文", 3), "中"},
        {"mid of UTF-8", MidText("中文字", 4, 3), "文"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);
    }
}

// An empty pattern leaves the text as it is, and an empty replacement deletes the matches. The
// bytes AD E4 do occur in 中中, but across two characters, so nothing is replaced.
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
        {kZhong + kZhong, "\xAD\xE4", "x", kZhong + kZhong},
        {"<br>第一章<br>", "<br>", "\r\n", "\r\n第一章\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\" from \"" << c.from << "\"");
        EXPECT_EQ(ReplaceAllText(c.text, c.from, c.to), c.expected);
    }
}

// Each separator ends one piece, and text left after the last separator adds another. So "a||" has
// two separators and no rest, giving "a" and an empty piece, while "" gives no pieces at all. An
// empty separator returns the whole text as one piece.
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
        {kZhong + "|" + kZhong, "\xAD|", {kZhong + "|" + kZhong}},
        {"第一行\r\n第二行\r\n", "\r\n", {"第一行", "第二行"}},
        {"甲　乙", "　", {"甲", "乙"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\" separator \"" << c.separator << "\"");
        EXPECT_EQ(SplitText(c.text, c.separator), c.expected);
    }
}

// A percent sign without two hexadecimal digits after it is kept, and reading goes on at the very
// next character. In "%%41" the first sign therefore stays and "%41" becomes "A".
TEST(PercentDecoded, TurnsEscapesIntoTheirBytesAndLeavesTheRest) {
    const std::pair<std::string, std::string> cases[] = {
        {"Text/ch%201.xhtml", "Text/ch 1.xhtml"},
        {"%E7%AC%AC%E4%B8%80%E7%AB%A0", "第一章"}, // UTF-8 bytes, whatever they spell
        {"caf%E9", "caf\xE9"},
        {"%4a%4A", "JJ"},
        {"100%", "100%"},
        {"%4", "%4"},
        {"%G1%1", "%G1%1"},
        {"%%41", "%A"},
        {"%00x", std::string("\0x", 2)},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(PercentDecoded(text), expected);
    }
}

// Both functions read the same prefix; LeadingInt drops the fraction and clamps to the range of
// int. A one with 400 zeros exceeds the largest double, about 1.8e308, and becomes infinity; the
// tiny fraction falls below the smallest one and becomes 0.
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

// Whole values within signed 64 bits are written digit by digit: -2^63 still fits, 2^63 does not
// and takes the 13-digit form. The literal -9007199254740993.0 is no double and is already rounded
// to ...992 before the call. Negative zero loses its sign.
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

// Rounding goes by the decimal digits of the number, not its exact binary value, so 2.675 gives
// 2.68 although the double lies just below the half. Negative places round to tens or hundreds:
// with -2, 49 becomes 0 and 50 becomes 100.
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
        // Compared exactly, so the result must be the very double the expected literal denotes,
        // with no error left over from scaling.
        EXPECT_EQ(RoundHalfAway(c.value, c.places), c.expected);
    }
    EXPECT_TRUE(std::isinf(RoundHalfAway(HUGE_VAL, 2)));
    // NaN is unequal even to itself, so it cannot be a row of the table above.
    EXPECT_TRUE(std::isnan(RoundHalfAway(NAN, 2)));
}

// Bytes above 7F pass through unchanged, whether they belong to a character or stand alone.
TEST(LowerText, LowersOnlyAsciiLetters) {
    EXPECT_EQ(LowerText("Hello, WORLD 123"), "hello, world 123");
    EXPECT_EQ(LowerText("ÀÉ"), "ÀÉ");
    EXPECT_EQ(LowerText("\x81"), "\x81");
    EXPECT_EQ(LowerText("中ABC文"), "中abc文");
}

// The full-width blank is the three bytes E3 80 80 and goes only as a whole. With E3 80 followed
// by a space, the two bytes stay and just the space is removed.
TEST(RemoveBlanks, RemovesHalfAndFullWidthBlanksThatAreWholeCharacters) {
    struct Case {
        std::string text, expected;
    };
    const Case cases[] = {
        {" a b ", "ab"},
        {"　　第一章　开始", "第一章开始"},
        {"\t\r\n", "\t\r\n"},      // only the two kinds of blank
        {"\xE3\x80 ", "\xE3\x80"}, // a cut-short 　 is no blank; the space is
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\"");
        EXPECT_EQ(RemoveBlanks(c.text), c.expected);
    }
}

} // namespace
} // namespace tav
