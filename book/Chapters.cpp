#include "book/Chapters.h"

#include "book/Encoding.h"
#include "book/LoadGuard.h"
#include "book/RegexMatches.h"
#include "bookmarks/ListPanel.h"
#include "host/files/FileOps.h"
#include "host/text/GbkLiteral.h"

#include <cstdint>

namespace tav {
using namespace tav::literals;

namespace {

// Processing window events after every heading would cost more than the
// search itself in a book with tens of thousands of them; every so many
// milliseconds of work keeps the window as responsive.
constexpr std::int64_t kEventIntervalMs = 50;

} // namespace

const std::string& HeadingExpression() {
    static const std::string expression =
        R"(第(一|二|三|四|五|六|七|八|九|十|零|百|千|[0-9]){1,6}(章|节|卷|集|部|篇|回)[　、 \.。：:]{1}[^\n]*)"_gbk;
    return expression;
}

namespace {

void findHeadings(App& app) {
    AppState& s = app.state;
    LoadGuard guard(s);
    Host& host = app.host;
    s.ChapterTitles.clear();

    std::string text = ReadFileText(s.BookPath);
    if (IsUtf8Text(text))
        text = Utf8ToGbk(text);

    std::int64_t lastEvents = host.uptimeMs();
    // An expression too complex for the text ends the search; the headings
    // found until then are kept.
    ForEachMatch(text, HeadingExpression(), [&](std::string_view heading) {
        if (!heading.empty())
            s.ChapterTitles.emplace_back(heading);
        if (host.uptimeMs() - lastEvents >= kEventIntervalMs) {
            host.processPendingEvents();
            lastEvents = host.uptimeMs();
        }
    });
    if (s.ChapterTitles.empty())
        s.ChapterTitles.push_back("未搜索到小说章节..."_gbk);
}

} // namespace

void DetectChapters(App& app) {
    AppState& s = app.state;
    if (s.LoadInProgress)
        return;
    // An EPUB book's titles came from its navigation file.
    if (!s.BookIsEpub)
        findHeadings(app);
    FillFromTexts(app, s.ChapterTitles);
}

} // namespace tav
