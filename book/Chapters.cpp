#include "book/Chapters.h"

#include "book/Encoding.h"
#include "book/LoadGuard.h"
#include "book/RegexMatches.h"
#include "host/files/TextPieces.h"
#include "host/text/GbkLiteral.h"

#include <cstdint>
#include <utility>
#include <vector>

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

// The headings of one piece of the book, read as GBK or as UTF-8. False when
// the expression is too complex for the text: the search ends there.
bool searchPiece(App& app, const std::string& gbk, std::vector<std::string>& headings,
                 std::int64_t& lastEvents) {
    Host& host = app.host;
    return ForEachMatch(gbk, HeadingExpression(), [&](std::string_view heading) {
        if (!heading.empty())
            headings.emplace_back(heading);
        if (host.uptimeMs() - lastEvents >= kEventIntervalMs) {
            host.processPendingEvents();
            lastEvents = host.uptimeMs();
        }
    });
}

void findHeadings(App& app, std::size_t pieceBytes) {
    AppState& s = app.state;
    LoadGuard guard(s);
    Host& host = app.host;
    s.ChapterTitles.clear();
    // The page the caller has just drawn is shown before the search starts.
    host.processPendingEvents();

    // The book is searched a piece at a time, never held whole next to its
    // boxes. A heading never crosses a line, and the pieces end at line ends,
    // so the pieces' headings are the whole text's. Whether the book is UTF-8
    // is known only at its first character beyond ASCII and two-byte
    // sequences: until then, the pieces' headings are kept both ways.
    TextPieceReader reader(s.BookPath, pieceBytes);
    std::vector<std::string> asGbk;
    std::vector<std::string> asUtf8;
    Utf8Verdict verdict = Utf8Verdict::Undecided;
    bool atStart = true;
    bool complete = true;
    std::int64_t lastEvents = host.uptimeMs();
    std::string piece;
    while (complete && reader.next(piece)) {
        if (verdict == Utf8Verdict::Undecided) {
            verdict = SniffUtf8(piece, atStart);
            if (verdict == Utf8Verdict::Yes)
                asGbk = std::move(asUtf8);
            atStart = false;
        }
        if (verdict != Utf8Verdict::No)
            complete =
                searchPiece(app, Utf8ToGbk(piece), verdict == Utf8Verdict::Yes ? asGbk : asUtf8, lastEvents);
        if (verdict != Utf8Verdict::Yes && complete)
            complete = searchPiece(app, piece, asGbk, lastEvents);
    }
    // A file that cannot be read has no headings.
    if (!reader.failed())
        s.ChapterTitles = std::move(asGbk);
    if (s.ChapterTitles.empty())
        s.ChapterTitles.push_back("未搜索到小说章节..."_gbk);
}

} // namespace

bool FindChapterTitles(App& app, std::size_t pieceBytes) {
    AppState& s = app.state;
    if (s.LoadInProgress)
        return false;
    // An EPUB book's titles came from its navigation file.
    if (!s.BookIsEpub)
        findHeadings(app, pieceBytes);
    return true;
}

} // namespace tav
