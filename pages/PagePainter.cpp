#include "pages/PagePainter.h"

#include "host/text/TextOps.h"
#include "host/text/Unicode.h"
#include "pages/BookTitle.h"
#include "pages/PageLayout.h"

#include <algorithm>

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

// Underlines the characters [from, from + length) of a chunk where they lie
// on page n, whose first line is drawn at top.
void underlineInChunk(App& app, int n, int left, int top, std::size_t chunk, int from, int length) {
    AppState& s = app.state;
    if (chunk >= s.ChunkBoxes.size() || chunk >= s.ChunkLineStarts.size() || length <= 0)
        return;
    TextBoxes& boxes = app.host.textBoxes();
    const BoxId box = s.ChunkBoxes[chunk];
    const int firstLine = boxes.lineOfOffset(box, from);
    const int lastLine = boxes.lineOfOffset(box, from + length - 1);
    const long long pageFirst = static_cast<long long>(n - 1) * s.LinesPerPage + 1;
    for (int k = std::max(0, firstLine); k <= lastLine; ++k) {
        const long long index = s.ChunkLineStarts[chunk] + static_cast<long long>(k) - pageFirst;
        if (index < 0 || index >= s.LinesPerPage)
            continue;
        const int start = boxes.lineStartOffset(box, k);
        if (start < 0)
            continue;
        const int next = boxes.lineStartOffset(box, k + 1);
        const int begin = std::max(from, start) - start;
        const std::string line = boxes.lineText(box, k);
        // The line's break is no character of it.
        const int lineEnd = static_cast<int>(Utf8ToUtf16Length(line));
        const int end = std::min(lineEnd, (next < 0 ? from + length : std::min(from + length, next)) - start);
        if (end > begin)
            app.host.canvas().underlineText(
                left, PageLineY(static_cast<int>(index), s.FontSize, top, s.Reading.LineSpacing), line, begin,
                end - begin);
    }
}

// The search hit gone to last is underlined where it shows on page n.
void markSearchHit(App& app, int n, int left, int top) {
    const AppState& s = app.state;
    const SearchState& search = s.Search;
    if (search.current < 0 || search.current >= static_cast<int>(search.hits.size()) ||
        search.bookPath != s.LoadedBookPath)
        return;
    const SearchHit& hit = search.hits[static_cast<std::size_t>(search.current)];
    const auto chunk = static_cast<std::size_t>(hit.chunk);
    underlineInChunk(app, n, left, top, chunk, hit.offset, hit.length);
    if (hit.tailUnits > 0)
        underlineInChunk(app, n, left, top, chunk + 1, 0, hit.tailUnits);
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
    markSearchHit(app, n, left, top);
    // The book's file changed or went since it was loaded: the pages whose
    // text the boxes still hold show, the others stay empty, and the user
    // is told once.
    if (s.BookTextLost && !s.BookTextLostTold) {
        s.BookTextLostTold = true;
        app.host.setAlwaysOnTop(false);
        app.host.messageBox("载入TXT失败！", msgbox::kErrorIcon, "Error");
        app.host.setAlwaysOnTop(true);
    }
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
            // Past the last chunk the page ends early, so the last page may be short.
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
