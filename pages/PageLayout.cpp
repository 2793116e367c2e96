#include "pages/PageLayout.h"

#include "pages/LinesPerPage.h"
#include "state/Settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tav {

namespace {

constexpr double kMinSpacing = 1.0;
constexpr double kMaxSpacing = 2.5;
constexpr int kMaxMargin = 400;
// The status line's band above the first line.
constexpr int kStatusBand = 22;

// The whole numbers of text separated by commas, full-width commas or
// spaces; nothing when anything else stands there.
std::optional<std::vector<long>> numbersOf(std::string text) {
    for (std::size_t at; (at = text.find("，")) != std::string::npos;)
        text.replace(at, std::string("，").size(), ",");
    std::vector<long> numbers;
    const char* p = text.c_str();
    while (*p) {
        if (*p == ',' || *p == ' ' || *p == '\t') {
            ++p;
            continue;
        }
        char* end = nullptr;
        const long n = std::strtol(p, &end, 10);
        if (end == p)
            return std::nullopt;
        numbers.push_back(n);
        p = end;
    }
    return numbers;
}

} // namespace

double ParseLineSpacing(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end == text.c_str() || !std::isfinite(value))
        return kMinSpacing;
    return std::clamp(value, kMinSpacing, kMaxSpacing);
}

std::optional<PageMargins> ParseMargins(const std::string& text) {
    const std::optional<std::vector<long>> n = numbersOf(text);
    if (!n || n->size() != 4)
        return std::nullopt;
    const auto side = [&](std::size_t i) {
        return static_cast<int>(std::clamp((*n)[i], 0L, long{kMaxMargin}));
    };
    return PageMargins{side(0), side(1), side(2), side(3)};
}

std::string LineSpacingText(double spacing) {
    if (spacing == kMinSpacing)
        return {};
    char text[16];
    std::snprintf(text, sizeof text, "%.3g", spacing);
    return text;
}

std::string MarginsText(const std::optional<PageMargins>& m) {
    if (!m)
        return {};
    return std::to_string(m->left) + "," + std::to_string(m->top) + "," + std::to_string(m->right) + "," +
           std::to_string(m->bottom);
}

void ReadPageLayout(App& app) {
    ReadingLook& r = app.state.Reading;
    r.LineSpacing = ParseLineSpacing(ReadSetting(app, "窗口", "行距"));
    r.Margins = ParseMargins(ReadSetting(app, "窗口", "页边距"));
}

int PageTextLeft(const AppState& s) {
    return s.Reading.Margins ? s.Reading.Margins->left : 18;
}

int PageTextTop(const AppState& s, bool statusLineShown) {
    const int top = s.Reading.Margins ? s.Reading.Margins->top : 6;
    return statusLineShown ? top + kStatusBand : top;
}

int BoxWidthFor(const AppState& s, int windowWidth) {
    // The boxes wrap 10 pixels inside their width; the page's own text starts
    // at 18 and runs to the window's edge.
    if (!s.Reading.Margins)
        return windowWidth - 8;
    const PageMargins& m = *s.Reading.Margins;
    return std::max(11, windowWidth - m.left - m.right + 10);
}

int LinesPerPageFor(App& app, double pitchFactor) {
    const AppState& s = app.state;
    const int canvasHeight = app.host.controlHeight(Control::Canvas);
    // 1.0 leaves the factor exactly as it was: the page count stays the same.
    const double factor = pitchFactor * s.Reading.LineSpacing;
    if (!s.Reading.Margins || s.FontSize <= 0)
        return ComputeLinesPerPage(canvasHeight, s.WindowHeight, s.FontSize, s.ShowTitleBar, factor);
    const PageMargins& m = *s.Reading.Margins;
    const bool status = s.WindowHeight > 120 && s.ShowTitleBar;
    const int usable = canvasHeight - m.top - m.bottom - (status ? kStatusBand : 0);
    // Margins larger than the page still leave one line to read.
    return std::max(1, ComputeLinesPerPage(usable, 0, s.FontSize, false, factor));
}

} // namespace tav
