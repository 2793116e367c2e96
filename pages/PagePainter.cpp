#include "pages/PagePainter.h"

#include "host/text/TextOps.h"
#include "pages/BookTitle.h"
#include "pages/PageLayout.h"

namespace tav {

namespace {

// Canvases lower than this have no room for the status line.
constexpr int kStatusLineMinHeight = 120;

void drawStatusLine(App& app) {
    AppState& s = app.state;
    std::string status =
        BookTitleFromPath(s.BookPath) + "  " + PadNumber(s.CurrentPage, 5) + "/" + PadNumber(s.PageCount, 5);
    if (s.AutoTurnOn)
        status += "   [自动翻页..]";
    // At 24, 6 on the page's own margins; it moves with the user's.
    app.host.canvas().writeText(PageTextLeft(s) + 6, PageTextTop(s, false), status);
}

} // namespace

int PageLineY(int index, int fontSize, int top, double spacing) {
    // Evaluated left to right in double precision, as the page has always been
    // laid out; a spacing of 1.0 changes no bit of it.
    return static_cast<int>(index * static_cast<double>(fontSize) * 96 / 72 * 1.5 * spacing + top);
}

bool ShowPage(App& app, int n) {
    AppState& s = app.state;
    if (n < 1 || n > s.PageCount)
        return false;
    Canvas& canvas = app.host.canvas();
    canvas.clear();
    s.CurrentPage = n;
    s.Reading.LastUseMs = app.host.uptimeMs();

    const std::vector<std::string> lines = SplitText(ComposePage(app, n), kPageLineSeparator);
    s.PageFirstLine = lines.empty() ? std::string() : lines.front();

    s.CanvasFont.size = 10;
    s.CanvasFont.face = "宋体";
    canvas.setFont(s.CanvasFont);

    const bool lowCanvas = canvas.height() < kStatusLineMinHeight;
    if (s.ShowTitleBar) {
        if (lowCanvas) {
            DrawCornerMark(app, 2, 8, 12);
        } else {
            DrawCornerMark(app, 6, 8, 12);
            drawStatusLine(app);
        }
        canvas.setFontBold(false);
    } else {
        DrawCornerMark(app, 2, 8, 12);
    }

    s.CanvasFont.size = s.FontSize;
    s.CanvasFont.face = s.FontName;
    canvas.setTextColour(s.FontColour);
    canvas.setFont(s.CanvasFont);

    const int left = PageTextLeft(s);
    const int top = PageTextTop(s, !lowCanvas && s.ShowTitleBar);
    for (std::size_t i = 0; i < lines.size(); ++i)
        canvas.writeText(left, PageLineY(static_cast<int>(i), s.FontSize, top, s.Reading.LineSpacing),
                         lines[i]);
    return true;
}

std::string ComposePage(App& app, int n) {
    AppState& s = app.state;
    if (s.ChunkLineStarts.empty())
        return "###页码无效###|&|";
    TextBoxes& boxes = app.host.textBoxes();
    std::string page;
    long long g = static_cast<long long>(n - 1) * s.LinesPerPage + 1; // first line of the page, from 1
    std::size_t i = 0;
    for (int taken = 0; taken < s.LinesPerPage; ++taken, ++g) {
        while (g >= s.ChunkLineStarts[i] + static_cast<long long>(boxes.lineCount(s.ChunkBoxes[i]))) {
            if (i + 1 == s.ChunkLineStarts.size())
                return page;
            ++i;
        }
        page += boxes.lineText(s.ChunkBoxes[i], static_cast<int>(g - s.ChunkLineStarts[i]));
        page += kPageLineSeparator;
    }
    return page;
}

bool RepaintCurrentPage(App& app) {
    if (app.state.ChunkBoxes.empty())
        return false;
    ShowPage(app, app.state.CurrentPage);
    return true;
}

void DrawCornerMark(App& app, int x, int y, int length) {
    Canvas& canvas = app.host.canvas();
    canvas.setPenColour(app.state.FontColour);
    for (int row : {y, y + 4, y + 8}) {
        canvas.drawLine(x, row, x + 2, row);
        canvas.drawLine(x + 4, row, x + length, row);
    }
}

} // namespace tav
