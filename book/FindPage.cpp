/*
 * Maps text or a chapter to a page number, with 0 for not found. Display lines are numbered
 * through the whole book and divided by LinesPerPage, so results hold only for the current layout.
 * FindPageOfTextNear instead composes the pages around a known one and searches their joined
 * lines, and FindPageOfChapter falls back to a title search when it has no usable chunk.
 */
#include "book/FindPage.h"

#include "host/text/TextOps.h"
#include "pages/PagePainter.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace tav {

int FindPageOfText(App& app, const std::string& text) {
    const AppState& s = app.state;
    // Without a page count there is no complete layout to search (no book, or
    // one still loading).
    if (s.PageCount <= 0 || s.LinesPerPage <= 0)
        return 0;
    TextBoxes& boxes = app.host.textBoxes();
    for (std::size_t i = 0; i < s.ChunkBoxes.size() && i < s.ChunkLineStarts.size(); ++i) {
        const int offset = boxes.findText(s.ChunkBoxes[i], text);
        if (offset < 0)
            continue;
        // ChunkLineStarts[i] - 1 display lines come before this box.
        const long long line = s.ChunkLineStarts[i] - 1LL + boxes.lineOfOffset(s.ChunkBoxes[i], offset);
        return static_cast<int>(line / s.LinesPerPage + 1);
    }
    return 0;
}

int FindPageOfTextNear(App& app, const std::string& text, int page, int reach) {
    const AppState& s = app.state;
    if (text.empty() || s.PageCount <= 0 || s.LinesPerPage <= 0)
        return 0;
    // Clamped to the pages that exist; if nothing is left of the range, the loop runs no pass and
    // the result is 0.
    const int first = std::max(1, page - reach);
    const int last = std::min(s.PageCount, page + reach);
    std::string run;
    std::vector<std::size_t> pageStarts; // where page first + i begins in run
    for (int p = first; p <= last; ++p) {
        pageStarts.push_back(run.size());
        for (const std::string& line : SplitText(ComposePage(app, p), kPageLineSeparator))
            run += line;
    }
    int best = 0;
    for (std::size_t at = run.find(text); at != std::string::npos; at = run.find(text, at + 1)) {
        // The first start beyond the match belongs to the page after it. With starts 0, 300 and
        // 650, a match at 300 gives index 2, so the page is first + 1.
        const auto after = std::upper_bound(pageStarts.begin(), pageStarts.end(), at);
        const int found = first + static_cast<int>(after - pageStarts.begin()) - 1;
        // The strict comparison keeps the earlier page when two are equally near.
        if (!best || std::abs(found - page) < std::abs(best - page))
            best = found;
        if (found >= page)
            break; // later ones are farther
    }
    return best;
}

int FindPageOfChapter(App& app, int index, const std::string& title) {
    const AppState& s = app.state;
    if (s.BookIsEpub && s.PageCount > 0 && s.LinesPerPage > 0 && index >= 0 &&
        index < static_cast<int>(s.ChapterChunks.size())) {
        const int chunk = s.ChapterChunks[static_cast<std::size_t>(index)];
        if (chunk >= 0 && chunk < static_cast<int>(s.ChunkLineStarts.size()))
            return (s.ChunkLineStarts[static_cast<std::size_t>(chunk)] - 1) / s.LinesPerPage + 1;
    }
    return FindPageOfText(app, title);
}

} // namespace tav
