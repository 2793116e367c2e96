/*
 * Pins down the texts by which hotkeys are shown: a name for the key code, a name for the modifier
 * sum, and both joined for display. Codes without a name give an empty text, and the joining has
 * to cope with either part being empty.
 */
#include "window/HotkeyNames.h"

#include <gtest/gtest.h>

namespace tav {

TEST(HotkeyNames, KeyNamesCoverDigitsLettersFKeysAndTheNamedKeysOnly) {
    // The ends of each run are listed together with their neighbours, to catch a range that is one
    // too wide. The F keys count from 112, so 116 is F5 and 127 is F16.
    const struct {
        int code;
        const char* name;
    } cases[] = {
        {48, "0键"},
        {57, "9键"},
        {65, "A键"},
        {90, "Z键"},
        {112, "F1键"},
        {116, "F5键"},
        {127, "F16键"},
        {3, "Break"},
        {8, "退格键"},
        {20, "Caps Lock键"},
        {32, "空格键"},
        {37, "左光标键"},
        {46, "Del键"},
        {91, "Win键"},
        {106, "乘号键"},
        {145, "ScrollLock键"},
        {162, "左CTRL键"},
        {187, "等号键"},
        {192, "反撇号键"},
        {220, "斜杠键"},
        {222, "单引号键"},
        // Codes without a name: below the digits, between the runs, the keypad, F17 on.
        {0, ""},
        {47, ""},
        {58, ""},
        {64, ""},
        {92, ""},
        {96, ""},
        {105, ""},
        {128, ""},
        {223, ""},
        {-1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyName(c.code), std::string(c.name)) << c.code;
}

TEST(HotkeyNames, ModifierNamesNameEverySumAndNothingElse) {
    // The index is the sum of Ctrl = 1, Shift = 2 and Alt = 4, so entry 6 is Shift and Alt.
    const char* names[] = {"",      "Ctrl键",      "Shift键",      "Ctrl键Shift键",
                           "Alt键", "Ctrl键Alt键", "Shift键Alt键", "Ctrl键Shift键Alt键"};
    for (int code = 0; code < 8; ++code)
        EXPECT_EQ(ModifierName(code), std::string(names[code])) << code;
    EXPECT_EQ(ModifierName(8), "");
    // The low three bits of -4 are those of 4, so masking the code instead of checking its range
    // would wrongly give "Alt键".
    EXPECT_EQ(ModifierName(-4), "");
}

TEST(HotkeyNames, TheTextJoinsModifierAndKeyWithAPlus) {
    EXPECT_EQ(HotkeyText(4, 49), "Alt键+1键");
    EXPECT_EQ(HotkeyText(3, 116), "Ctrl键Shift键+F5键");
    // The plus belongs to the modifier part, so without a modifier there is none.
    EXPECT_EQ(HotkeyText(0, 192), "反撇号键");
    // The keypad 0 has no name: the modifier part stays, or nothing at all.
    EXPECT_EQ(HotkeyText(4, 96), "Alt键+");
    EXPECT_EQ(HotkeyText(0, 96), "");
    EXPECT_EQ(HotkeyText(0, 0), "");
}

} // namespace tav
