/*
 * Paints the guide shown without a book and leaves the canvas ready for the reader's own text. The
 * font settings are made usable first, then the title and guide are drawn at a fixed 10 points,
 * and finally the reader's font is put on the canvas. The settings are changed in the shared
 * state, so later page painting uses the corrected values too.
 */
#include "pages/WelcomePage.h"

#include "pages/FontSize.h"
#include "pages/PagePainter.h"

namespace tav {

namespace {

// The guide, one line under the other. The left and right areas are named the
// other way round from how clicks turn pages; the text has always read so.
constexpr const char* kGuide = "\r\n"
                               "一 小软特点 \r\n"
                               "   \r\n"
                               "   支持TXT和epub格式;支持自动更新\r\n"
                               "\r\n"
                               "   绿色免安装/智能分段/透明悬浮/自动翻页/老板键\r\n"
                               "\r\n"
                               "二 使用说明\r\n"
                               "\r\n"
                               "   打开小说: 鼠标右键菜单/支持直接拖入文件\r\n"
                               "\r\n"
                               "   Boss  键: 鼠标中键、可自定义热键\r\n"
                               "\r\n"
                               "   右键菜单: 打开小说 增加书签 书签历史 窗口置顶\r\n"
                               "       \r\n"
                               "   \"≡\"区域: 历史书签、小说目录[窗口左上角]\r\n"
                               "\r\n"
                               "   下翻页键: 鼠标点击左区域、可自定义热键、鼠标滚轮\r\n"
                               "\r\n"
                               "   上翻页键: 鼠标单击右区域、可自定义热键、鼠标滚轮";

} // namespace

void ShowWelcomePage(App& app) {
    AppState& s = app.state;
    Canvas& canvas = app.host.canvas();
    // Written back before CanvasFont copies it: 0 becomes 10, 300 becomes 200, and a size in
    // between stays.
    s.FontSize = UsableFontSize(s.FontSize);
    if (s.FontName.empty())
        s.FontName = "宋体";

    s.CanvasFont.size = s.FontSize;
    canvas.setTextColour(s.FontColour);
    s.CanvasFont.face = "宋体";

    canvas.setFontBold(true);
    // Changes the canvas only; CanvasFont.size keeps the reader's size for the setFont at the end.
    canvas.setFontSize(10);
    canvas.clear();
    DrawCornerMark(app, 6, 8, 12);
    canvas.writeText(24, 6, "Novel reader");
    // Bold is for the title alone, so it goes off before the guide.
    canvas.setFontBold(false);
    canvas.writeText(12, 40, kGuide);

    s.CanvasFont.face = s.FontName;
    canvas.setFont(s.CanvasFont);
}

} // namespace tav
