#pragma once

#include <cstdint>
#include <string>

namespace tav {

// A colour as the settings file stores it: 0x00BBGGRR.
using Colour = std::uint32_t;

constexpr int colourRed(Colour c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int colourGreen(Colour c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int colourBlue(Colour c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

// The colour value a rich-edit box takes as "use the default text colour".
constexpr Colour kAutomaticColour = 0xFF000000u;

// A font as the canvas uses it. The face name is UTF-8 text; the size is in points
// and becomes pixels as points * 96 / 72.
struct FontDesc {
    int angle = 0; // tenths of a degree
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    int size = 9;
    std::string face;

    bool operator==(const FontDesc&) const = default;
};

// Controls of the main window, addressed by name in the window design.
enum class Control {
    MainWindow,   // "窗口"
    Canvas,       // "画板1"
    ListSurface,  // "动画框1"
    ListTemplate, // "动画物体1"
    ListBar,      // "多功能条1"
    EditTemplate, // "edit_copy"
};

// Message box styles and results, with the values the dialogs have always used.
namespace msgbox {
constexpr int kOk = 0;
constexpr int kOkCancel = 1;
constexpr int kYesNo = 4;
constexpr int kErrorIcon = 16;
} // namespace msgbox

enum class MessageResult { Ok, Cancel, Yes, No };

struct LocalTime {
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The items of the main window's popup menu "右键菜单". Items with a sub-menu
// ("书签跳转..", "常规设置..") have no action and no id.
enum class MenuItem {
    OpenFile,       // "打开文件.."
    InsertBookmark, // "插入书签.."
    HistoryList,    // "历史书签.."
    JumpToPage,     // "跳转页面.."
    JumpToRatio,    // "比率跳转.."
    AutoTurn,       // "自动翻页.."
    PageAdjust,     // "页面调整.."
    SeeThrough,     // "取消透明.."
    ReadAloud,      // "朗读.." (its text says "停止朗读.." while reading)
    Settings,       // "通用设置.."
    Quit,           // "退出.."
    Find,           // "查找.."
};

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

// A window's rectangle in screen coordinates: right and bottom lie one past
// the last column and row, so width = right - left.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const ScreenRect&) const = default;
};

// An id of a hidden wrapping text box; 0 is never a valid box.
using BoxId = int;

} // namespace tav
