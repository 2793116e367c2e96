/*
 * Translates key codes to X11 keysyms and back, and spells a key combination as text. Digits,
 * letters, keypad digits and F-keys are runs of consecutive values on both sides, so they are
 * converted by arithmetic; other keys come from one constant table. Each of the three public
 * functions tries the runs first and the table last, so a changed range has to be changed in all
 * three. Nothing here keeps state between calls.
 */
#include "host/qt/common/VirtualKeys.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

namespace tav {
namespace {

struct KeyRow {
    // Unique in the table, unlike the keysym: 16 and 160 both carry XK_Shift_L.
    int code;
    std::uint32_t keysym;
    const char* label;
};

// The keys that are not runs of digits, letters, keypad digits or F-keys.
constexpr KeyRow kKeys[] = {
    {3, XK_Break, "Break"},
    {8, XK_BackSpace, "Backspace"},
    {9, XK_Tab, "Tab"},
    {12, XK_Clear, "Clear"},
    {13, XK_Return, "Return"},
    {16, XK_Shift_L, "Shift"},
    {17, XK_Control_L, "Ctrl"},
    {18, XK_Alt_L, "Alt"},
    {19, XK_Pause, "Pause"},
    {20, XK_Caps_Lock, "CapsLock"},
    {27, XK_Escape, "Esc"},
    {32, XK_space, "Space"},
    {33, XK_Prior, "PageUp"},
    {34, XK_Next, "PageDown"},
    {35, XK_End, "End"},
    {36, XK_Home, "Home"},
    {37, XK_Left, "Left"},
    {38, XK_Up, "Up"},
    {39, XK_Right, "Right"},
    {40, XK_Down, "Down"},
    {41, XK_Select, "Select"},
    {42, XK_Print, "Print"},
    {43, XK_Execute, "Execute"},
    {44, XK_Print, "PrintScreen"},
    {45, XK_Insert, "Insert"},
    {46, XK_Delete, "Delete"},
    {47, XK_Help, "Help"},
    {91, XK_Super_L, "Super"},
    {92, XK_Super_R, "Right Super"},
    {93, XK_Menu, "Menu"},
    {95, XF86XK_Sleep, "Sleep"},
    {106, XK_KP_Multiply, "Keypad *"},
    {107, XK_KP_Add, "Keypad +"},
    {108, XK_KP_Separator, "Keypad Separator"},
    {109, XK_KP_Subtract, "Keypad -"},
    {110, XK_KP_Decimal, "Keypad ."},
    {111, XK_KP_Divide, "Keypad /"},
    {144, XK_Num_Lock, "NumLock"},
    {145, XK_Scroll_Lock, "ScrollLock"},
    {160, XK_Shift_L, "Left Shift"},
    {161, XK_Shift_R, "Right Shift"},
    {162, XK_Control_L, "Left Ctrl"},
    {163, XK_Control_R, "Right Ctrl"},
    {164, XK_Alt_L, "Left Alt"},
    {165, XK_Alt_R, "Right Alt"},
    {166, XF86XK_Back, "Browser Back"},
    {167, XF86XK_Forward, "Browser Forward"},
    {168, XF86XK_Refresh, "Browser Refresh"},
    {169, XF86XK_Stop, "Browser Stop"},
    {170, XF86XK_Search, "Browser Search"},
    {171, XF86XK_Favorites, "Browser Favorites"},
    {172, XF86XK_HomePage, "Browser Home"},
    {173, XF86XK_AudioMute, "Mute"},
    {174, XF86XK_AudioLowerVolume, "Volume Down"},
    {175, XF86XK_AudioRaiseVolume, "Volume Up"},
    {176, XF86XK_AudioNext, "Next Track"},
    {177, XF86XK_AudioPrev, "Previous Track"},
    {178, XF86XK_AudioStop, "Stop"},
    {179, XF86XK_AudioPlay, "Play/Pause"},
    {180, XF86XK_Mail, "Mail"},
    {181, XF86XK_AudioMedia, "Media"},
    {182, XF86XK_MyComputer, "Launch 1"},
    {183, XF86XK_Calculator, "Launch 2"},
    {186, XK_semicolon, ";"},
    {187, XK_equal, "="},
    {188, XK_comma, ","},
    {189, XK_minus, "-"},
    {190, XK_period, "."},
    {191, XK_slash, "/"},
    {192, XK_grave, "`"},
    {219, XK_bracketleft, "["},
    {220, XK_backslash, "\\"},
    {221, XK_bracketright, "]"},
    {222, XK_apostrophe, "'"},
    {226, XK_less, "<"},
};

// Linear search by code. The result points into the constant table, so it stays valid. Null also
// comes back for keys of the runs, such as 65 (A), so callers test the runs first.
const KeyRow* rowOf(int code) {
    for (const KeyRow& row : kKeys)
        if (row.code == code)
            return &row;
    return nullptr;
}

} // namespace

std::uint32_t KeysymOfVirtualKey(int code) {
    if (code >= '0' && code <= '9')
        return XK_0 + static_cast<std::uint32_t>(code - '0');
    // Letters grab by their unshifted keysym; the keyboard lists both cases.
    if (code >= 'A' && code <= 'Z')
        return XK_a + static_cast<std::uint32_t>(code - 'A');
    // Keypad digits: 97 gives XK_KP_1. A lowercase 'a' is also 97 and would land here, so letters
    // have to be passed as uppercase codes.
    if (code >= 96 && code <= 105)
        return XK_KP_0 + static_cast<std::uint32_t>(code - 96);
    // 24 codes for F1 to F24: 116 gives XK_F1 + 4, which is XK_F5.
    if (code >= 112 && code <= 135)
        return XK_F1 + static_cast<std::uint32_t>(code - 112);
    const KeyRow* row = rowOf(code);
    return row ? row->keysym : 0;
}

// Not an exact inverse of KeysymOfVirtualKey: codes that share a keysym come back as one code.
int VirtualKeyOfKeysym(std::uint32_t keysym) {
    if (keysym >= XK_0 && keysym <= XK_9)
        return '0' + static_cast<int>(keysym - XK_0);
    if (keysym >= XK_a && keysym <= XK_z)
        return 'A' + static_cast<int>(keysym - XK_a);
    // Both cases end at the uppercase code: XK_b and XK_B each give 66.
    if (keysym >= XK_A && keysym <= XK_Z)
        return 'A' + static_cast<int>(keysym - XK_A);
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        return 96 + static_cast<int>(keysym - XK_KP_0);
    if (keysym >= XK_F1 && keysym <= XK_F24)
        return 112 + static_cast<int>(keysym - XK_F1);
    // The first row with the keysym wins, so row order matters: XK_Shift_L gives 16, not 160, and
    // XK_Print gives 42, not 44.
    for (const KeyRow& row : kKeys)
        if (row.keysym == keysym)
            return row.code;
    // No row and no run uses code 0, so it cannot be mistaken for a key.
    return 0;
}

// Modifiers come out in a fixed order whatever the key; bits other than 1, 2 and 4 are ignored.
std::string CombinationLabel(int modifiers, int code) {
    std::string label;
    if (modifiers & 1)
        label += "Ctrl+";
    if (modifiers & 2)
        label += "Shift+";
    if (modifiers & 4)
        label += "Alt+";
    // Digit and letter codes equal their ASCII characters, so the code itself is the label.
    if (code >= '0' && code <= '9')
        return label + static_cast<char>(code);
    if (code >= 'A' && code <= 'Z')
        return label + static_cast<char>(code);
    if (code >= 96 && code <= 105)
        return label + "Keypad " + static_cast<char>('0' + code - 96);
    // Subtracts 111, not 112, because names count from 1: modifiers 3 with code 116 read
    // "Ctrl+Shift+F5".
    if (code >= 112 && code <= 135)
        return label + "F" + std::to_string(code - 111);
    const KeyRow* row = rowOf(code);
    // An unknown code still gets a readable text: 7 without modifiers becomes "key 7".
    return label + (row ? std::string(row->label) : "key " + std::to_string(code));
}

} // namespace tav
