/*
 * Turns key and modifier codes into the text a hotkey box shows. HotkeyText joins the results of
 * ModifierName and KeyName. Digits, letters and function keys are computed from their code ranges,
 * and other keys are looked up in a table. A code that none of these cover gives an empty string,
 * so callers get no error.
 */
#include "window/HotkeyNames.h"

namespace tav {

namespace {

struct NamedKey {
    int code;
    const char* name; // UTF-8
};

constexpr NamedKey kNamedKeys[] = {
    {3, "Break"},          {8, "退格键"},      {9, "Tab键"},        {13, "回车键"},      {16, "Shift键"},
    {17, "Ctrl键"},        {18, "Alt键"},      {19, "Pause键"},     {20, "Caps Lock键"}, {27, "Esc键"},
    {32, "空格键"},        {33, "PageUp键"},   {34, "PageDown键"},  {35, "End键"},       {36, "Home键"},
    {37, "左光标键"},      {38, "上光标键"},   {39, "右光标键"},    {40, "下光标键"},    {45, "Ins键"},
    {46, "Del键"},         {91, "Win键"},      {106, "乘号键"},     {107, "加号键"},     {144, "NumLock键"},
    {145, "ScrollLock键"}, {160, "左shift键"}, {161, "右shift键"},  {162, "左CTRL键"},   {163, "右CTRL键"},
    {186, "分号键"},       {187, "等号键"},    {188, "逗号键"},     {189, "减号键"},     {190, "圆点键"},
    {191, "除号键"},       {192, "反撇号键"},  {219, "左中括号键"}, {220, "斜杠键"},     {221, "右中括号键"},
    {222, "单引号键"},
};

} // namespace

std::string KeyName(int code) {
    const std::string key = "键";
    if (code >= '0' && code <= '9')
        return std::string(1, static_cast<char>(code)) + key;
    if (code >= 'A' && code <= 'Z')
        return std::string(1, static_cast<char>(code)) + key;
    // The function keys have consecutive codes, so subtracting 111 gives the number: 112 becomes
    // F1 and 127 becomes F16.
    if (code >= 112 && code <= 127)
        return "F" + std::to_string(code - 111) + key;
    for (const NamedKey& k : kNamedKeys)
        if (k.code == code)
            return k.name;
    return {};
}

// Each bit adds its own name, in the fixed order Ctrl, Shift, Alt: 6 is 2 + 4 and gives
// "Shift键Alt键".
std::string ModifierName(int code) {
    if (code < 1 || code > 7)
        return {};
    std::string name;
    if (code & 1)
        name += "Ctrl键";
    if (code & 2)
        name += "Shift键";
    if (code & 4)
        name += "Alt键";
    return name;
}

std::string HotkeyText(int modifiers, int key) {
    // An unbound hotkey, with key and modifier both 0, ends here with an empty text and no stray
    // "+".
    if (modifiers == 0)
        return KeyName(key);
    return ModifierName(modifiers) + "+" + KeyName(key);
}

} // namespace tav
