#include "book/BookSearch.h"

#include "book/BookText.h"
#include "book/TextMatcher.h"
#include "host/text/Unicode.h"

#include <algorithm>
#include <cstdint>

namespace tav {

namespace {

// New rows are shown at most this often while the search runs.
constexpr std::int64_t kShowIntervalMs = 30;
// A row shows this many characters before a hit and after it.
constexpr std::size_t kContextBefore = 8;
constexpr std::size_t kContextAfter = 16;

bool isBreak(char16_t unit) {
    return unit == u'\n' || unit == u'\r';
}

bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Text of a row: line breaks become one space (inside the hit: nothing).
void appendFlat(std::u16string& out, std::u16string_view text, bool inHit) {
    for (const char16_t unit : text) {
        if (!isBreak(unit))
            out += unit;
        else if (!inHit && (out.empty() || out.back() != u' '))
            out += u' ';
    }
}

// The hit with the start of its line before it and the text after it.
std::string contextOf(std::u16string_view text, std::size_t start, std::size_t end) {
    std::size_t from = start;
    while (from > 0 && start - from < kContextBefore && !isBreak(text[from - 1]))
        --from;
    if (from > 0 && isLowSurrogate(text[from]) && !isBreak(text[from - 1]))
        --from;
    std::size_t to = std::min(text.size(), end + kContextAfter);
    if (to < text.size() && isLowSurrogate(text[to]))
        ++to;
    std::u16string row;
    appendFlat(row, text.substr(from, start - from), false);
    row += u'【';
    appendFlat(row, text.substr(start, end - start), true);
    row += u'】';
    appendFlat(row, text.substr(end, to - end), false);
    if (!row.empty() && row.back() == u' ')
        row.pop_back();
    return Utf16ToUtf8(row);
}

// The last units of a chunk, kept to find the hits that run on into the next.
std::u16string tailOf(std::u16string_view text, std::size_t units) {
    std::size_t from = text.size() > units ? text.size() - units : 0;
    if (from > 0 && isLowSurrogate(text[from]))
        --from;
    return std::u16string(text.substr(from));
}

class Search {
public:
    Search(App& app, const TextMatcher& matcher, unsigned run)
        : m_app(app), m_matcher(matcher), m_run(run), m_book(app.state.LoadedBookPath) {}

    SearchOutcome run(const std::function<void()>& onFound) {
        Host& host = m_app.host;
        BookText book(m_app.state);
        std::u16string text, tail;
        std::int64_t lastShown = host.uptimeMs();
        for (int chunk = 0; book.next(text); ++chunk) {
            findAcrossChunks(chunk, tail, text);
            findIn(chunk, text);
            tail = tailOf(text, m_matcher.size() + kContextBefore);
            m_lastChunkSize = text.size();
            // The first rows show at once, later ones in batches.
            if (hits().size() > m_reported &&
                (m_reported == 0 || host.uptimeMs() - lastShown >= kShowIntervalMs)) {
                onFound();
                m_reported = hits().size();
                lastShown = host.uptimeMs();
            }
            // A chunk takes a few milliseconds: events are served after each.
            host.processPendingEvents();
            if (stopped())
                return SearchOutcome::Stopped;
        }
        if (hits().size() > m_reported)
            onFound();
        return book.failed() ? SearchOutcome::Unreadable : SearchOutcome::Complete;
    }

private:
    std::vector<SearchHit>& hits() { return m_app.state.Search.hits; }

    bool stopped() const {
        const AppState& s = m_app.state;
        return s.Search.run != m_run || s.LoadInProgress || s.LoadedBookPath != m_book || s.PageCount <= 0;
    }

    void findIn(int chunk, std::u16string_view text) {
        m_matches.clear();
        m_matcher.findAll(text, m_matches);
        for (const TextMatch& m : m_matches) {
            if (m.start < m_startAfterBoundary)
                continue;
            hits().push_back({chunk, static_cast<int>(m.start), static_cast<int>(m.end - m.start), 0,
                              contextOf(text, m.start, m.end)});
        }
        m_startAfterBoundary = 0;
    }

    // A chunk boundary stands for a line break: the hits that begin in the
    // previous chunk's last characters and end in this one.
    void findAcrossChunks(int chunk, std::u16string_view tail, std::u16string_view text) {
        if (tail.empty() || m_matcher.size() < 2)
            return;
        std::u16string joined(tail);
        joined += u'\n';
        const std::size_t headStart = joined.size();
        joined += text.substr(0, std::min(text.size(), m_matcher.size() * 2 + 8));
        m_matches.clear();
        m_matcher.findAll(joined, m_matches);
        const std::size_t chunkStart = m_lastChunkSize - tail.size();
        for (const TextMatch& m : m_matches) {
            if (m.start >= tail.size() || m.end <= headStart)
                continue;
            const SearchHit* last = hits().empty() ? nullptr : &hits().back();
            const std::size_t offset = chunkStart + m.start;
            if (last && last->chunk == chunk - 1 &&
                static_cast<std::size_t>(last->offset + last->length) > offset)
                continue;
            hits().push_back({chunk - 1, static_cast<int>(offset), static_cast<int>(m_lastChunkSize - offset),
                              static_cast<int>(m.end - headStart), contextOf(joined, m.start, m.end)});
            m_startAfterBoundary = m.end - headStart;
            return;
        }
    }

    App& m_app;
    const TextMatcher& m_matcher;
    unsigned m_run;
    std::string m_book;
    std::vector<TextMatch> m_matches;
    std::size_t m_lastChunkSize = 0;
    std::size_t m_startAfterBoundary = 0;
    std::size_t m_reported = 0;
};

} // namespace

SearchOutcome SearchBook(App& app, const std::string& text, const std::function<void()>& onFound) {
    AppState& s = app.state;
    SearchState& search = s.Search;
    const unsigned run = ++search.run;
    search.text = text;
    search.bookPath = s.LoadedBookPath;
    search.hits.clear();
    search.current = -1;
    search.complete = false;
    const TextMatcher matcher(Utf8ToUtf16(text));
    if (matcher.empty() || s.PageCount <= 0 || s.LoadInProgress) {
        search.complete = true;
        return SearchOutcome::Complete;
    }
    search.running = true;
    const SearchOutcome outcome = Search(app, matcher, run).run(onFound);
    if (outcome == SearchOutcome::Stopped)
        return outcome; // Search now belongs to whatever stopped this one
    search.running = false;
    search.complete = outcome == SearchOutcome::Complete;
    return outcome;
}

void StopSearch(AppState& s) {
    if (!s.Search.running)
        return;
    ++s.Search.run;
    s.Search.running = false;
}

void ForgetSearch(AppState& s) {
    StopSearch(s);
    const unsigned run = s.Search.run;
    s.Search = {};
    s.Search.run = run;
    s.ListShowsSearch = false;
}

int PageOfHit(App& app, const SearchHit& hit) {
    const AppState& s = app.state;
    const auto chunk = static_cast<std::size_t>(hit.chunk);
    if (hit.chunk < 0 || chunk >= s.ChunkBoxes.size() || chunk >= s.ChunkLineStarts.size() ||
        s.LinesPerPage <= 0)
        return 0;
    const int line = app.host.textBoxes().lineOfOffset(s.ChunkBoxes[chunk], hit.offset);
    const long long before = s.ChunkLineStarts[chunk] - 1LL + std::max(0, line);
    return static_cast<int>(before / s.LinesPerPage + 1);
}

namespace {

// The first hit whose page satisfies below-or-not, the pages rising with the hits.
int firstHitNotBefore(App& app, int page) {
    const std::vector<SearchHit>& hits = app.state.Search.hits;
    const auto at = std::partition_point(hits.begin(), hits.end(),
                                         [&](const SearchHit& h) { return PageOfHit(app, h) < page; });
    return static_cast<int>(at - hits.begin());
}

} // namespace

int NextHitIndex(App& app, bool forward) {
    const AppState& s = app.state;
    const int count = static_cast<int>(s.Search.hits.size());
    if (count == 0)
        return -1;
    const int current = s.Search.current;
    if (current >= 0 && current < count &&
        PageOfHit(app, s.Search.hits[static_cast<std::size_t>(current)]) == s.CurrentPage)
        return ((forward ? current + 1 : current - 1) + count) % count;
    if (forward) {
        const int at = firstHitNotBefore(app, s.CurrentPage);
        return at < count ? at : 0;
    }
    // The last hit that begins on or before the current page.
    const int at = firstHitNotBefore(app, s.CurrentPage + 1) - 1;
    return at >= 0 ? at : count - 1;
}

int FirstHitFromCurrentPage(App& app) {
    const int count = static_cast<int>(app.state.Search.hits.size());
    if (count == 0)
        return -1;
    return std::min(firstHitNotBefore(app, app.state.CurrentPage), count - 1);
}

} // namespace tav
