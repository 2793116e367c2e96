#include "book/BookSearch.h"

#include "book/BookText.h"
#include "book/TextMatcher.h"
#include "host/text/GbkCodec.h"
#include "host/text/Unicode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <sys/stat.h>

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

bool isContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The matches of an exact needle in a UTF-8 or GBK book's own bytes: the
// whole needle, and the needle cut by one run of line breaks. The boxes hold
// the same characters in UTF-16, so such a book is searched without decoding
// it. In GBK a find must also start on a character (a trail byte can look like
// a lead byte or ASCII): the line is walked from its start, as a line feed is
// never part of a character.
class ByteFinder {
public:
    ByteFinder(const std::u16string& needle, TextEncoding encoding) : m_gbk(encoding == TextEncoding::Gbk) {
        if (encoding != TextEncoding::Utf8 && encoding != TextEncoding::Gbk)
            return;
        const auto encode = [&](std::u16string_view units) {
            const std::string utf8 = Utf16ToUtf8(units);
            return m_gbk ? Utf8ToGb18030(utf8) : utf8;
        };
        m_needle = encode(needle);
        // A character the encoding cannot hold as the boxes show it: decode.
        if (DecodeToUtf8(m_needle, encoding) != Utf16ToUtf8(needle)) {
            m_needle.clear();
            return;
        }
        for (std::size_t k = 1; k < needle.size(); ++k)
            if (!isLowSurrogate(needle[k]))
                m_cuts.push_back(encode(std::u16string_view(needle).substr(0, k)).size());
    }

    bool usable() const { return !m_needle.empty(); }

    void findAll(std::string_view text, std::vector<TextMatch>& out) const {
        out.clear();
        const std::size_t n = m_needle.size();
        for (std::size_t from = 0; from + n <= text.size();) {
            const void* hit = ::memmem(text.data() + from, text.size() - from, m_needle.data(), n);
            if (!hit)
                break;
            const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
            if (!startsCharacter(text, at)) {
                from = at + 1;
                continue;
            }
            out.push_back({at, at + n});
            from = at + n;
        }
        if (m_cuts.empty())
            return;
        const std::size_t whole = out.size();
        for (std::size_t from = 0; from < text.size();) {
            const void* hit = std::memchr(text.data() + from, '\n', text.size() - from);
            if (!hit)
                break;
            std::size_t runStart = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
            std::size_t runEnd = runStart + 1;
            while (runStart > 0 && (text[runStart - 1] == '\r' || text[runStart - 1] == '\n'))
                --runStart;
            while (runEnd < text.size() && (text[runEnd] == '\r' || text[runEnd] == '\n'))
                ++runEnd;
            from = runEnd;
            for (const std::size_t cut : m_cuts) {
                const std::size_t rest = n - cut;
                if (runStart >= cut && runEnd + rest <= text.size() &&
                    std::memcmp(text.data() + runStart - cut, m_needle.data(), cut) == 0 &&
                    std::memcmp(text.data() + runEnd, m_needle.data() + cut, rest) == 0 &&
                    startsCharacter(text, runStart - cut))
                    out.push_back({runStart - cut, runEnd + rest});
            }
        }
        if (out.size() == whole)
            return;
        std::vector<TextMatch> found;
        found.swap(out);
        AppendWithoutOverlap(found, out);
    }

    // Where a character starts at or before at, about limit bytes back at
    // most (GBK walks from the line's start).
    std::size_t characterStartBefore(std::string_view text, std::size_t at, std::size_t limit) const {
        const std::size_t floor = at > limit ? at - limit : 0;
        if (!m_gbk) {
            std::size_t from = floor;
            while (from > 0 && from < text.size() && isContinuation(text[from]))
                --from;
            return from;
        }
        const std::size_t lineStart = lineStartOf(text, at);
        std::size_t best = lineStart;
        for (std::size_t pos = lineStart; pos < at && pos < text.size(); pos += GbkCharLength(text, pos))
            if (pos <= floor)
                best = pos;
        return best;
    }

    // Where the characters that start at from end, about limit bytes on.
    std::size_t characterEndAfter(std::string_view text, std::size_t from, std::size_t limit) const {
        std::size_t to = std::min(text.size(), from + limit);
        if (!m_gbk) {
            while (to < text.size() && to > from && isContinuation(text[to]))
                --to;
            return to;
        }
        std::size_t pos = from;
        while (pos < to)
            pos += GbkCharLength(text, pos);
        return std::min(pos, text.size());
    }

private:
    static std::size_t lineStartOf(std::string_view text, std::size_t at) {
        const void* lf = at > 0 ? ::memrchr(text.data(), '\n', at) : nullptr;
        return lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) + 1 : 0;
    }

    bool startsCharacter(std::string_view text, std::size_t at) const {
        if (!m_gbk)
            return true; // UTF-8 synchronises itself: the needle starts a character
        std::size_t pos = lineStartOf(text, at);
        while (pos < at)
            pos += GbkCharLength(text, pos);
        return pos == at;
    }

    bool m_gbk;
    std::string m_needle;
    std::vector<std::size_t> m_cuts; // the needle's byte lengths before each place a break may cut it
};

class Search {
public:
    Search(App& app, const TextMatcher& matcher, unsigned run, std::size_t maxHits)
        : m_app(app), m_matcher(matcher), m_run(run), m_maxHits(maxHits), m_book(app.state.LoadedBookPath) {}

    SearchOutcome run(const std::function<void()>& onFound) {
        Host& host = m_app.host;
        BookText book(m_app.state);
        std::u16string text;
        std::string bytes, previousBytes;
        TextEncoding encoding = TextEncoding::Utf8;
        std::optional<ByteFinder> finder;
        std::int64_t lastShown = host.uptimeMs();
        for (int chunk = 0; book.nextBytes(bytes, encoding); ++chunk) {
            if (!finder && m_matcher.exact())
                finder.emplace(m_matcher.needle(), encoding);
            if (finder && finder->usable()) {
                // The previous chunk's length in units is counted only when a
                // hit runs over its end.
                const std::string_view previous = previousBytes, whole = bytes;
                const std::size_t headEnd = finder->characterEndAfter(whole, 0, headUnits() * 4);
                findAcrossChunks(chunk, decode(whole.substr(0, headEnd), encoding),
                                 [&] { return DecodedUtf16Length(previous, encoding); });
                findInBytes(chunk, whole, *finder, encoding);
                const std::size_t tailStart =
                    finder->characterStartBefore(whole, whole.size(), tailUnits() * 4);
                m_tail = decode(whole.substr(tailStart), encoding);
                previousBytes.swap(bytes);
            } else {
                text.resize(DecodedUtf16Length(bytes, encoding));
                text.resize(DecodeToUtf16Into(bytes, encoding, text.data()));
                const std::size_t size = text.size();
                findAcrossChunks(chunk, text.substr(0, std::min(text.size(), headUnits())),
                                 [size = m_lastChunkSize] { return size; });
                findIn(chunk, text);
                m_tail = tailOf(text, tailUnits());
                m_lastChunkSize = size;
            }
            if (hits().size() >= m_maxHits) {
                hits().resize(m_maxHits);
                m_app.state.Search.truncated = true;
                break;
            }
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
    std::size_t tailUnits() const { return m_matcher.size() + kContextBefore; }
    std::size_t headUnits() const { return m_matcher.size() * 2 + kContextAfter; }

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

    static std::u16string decode(std::string_view bytes, TextEncoding encoding) {
        std::u16string units(DecodedUtf16Length(bytes, encoding), u'\0');
        units.resize(DecodeToUtf16Into(bytes, encoding, units.data()));
        return units;
    }

    // The hits of a chunk found in its own bytes: their offsets in units are
    // counted on from one hit to the next, and only the text around each is
    // decoded.
    void findInBytes(int chunk, std::string_view bytes, const ByteFinder& finder, TextEncoding encoding) {
        finder.findAll(bytes, m_matches);
        std::size_t countedTo = 0, units = 0;
        for (const TextMatch& m : m_matches) {
            units += DecodedUtf16Length(bytes.substr(countedTo, m.start - countedTo), encoding);
            countedTo = m.start;
            if (units < m_startAfterBoundary)
                continue;
            const std::size_t length = DecodedUtf16Length(bytes.substr(m.start, m.end - m.start), encoding);
            const std::size_t from = finder.characterStartBefore(bytes, m.start, kContextBefore * 4 + 8);
            const std::size_t to = finder.characterEndAfter(bytes, m.end, kContextAfter * 4 + 8);
            const std::size_t at = DecodedUtf16Length(bytes.substr(from, m.start - from), encoding);
            hits().push_back({chunk, static_cast<int>(units), static_cast<int>(length), 0,
                              contextOf(decode(bytes.substr(from, to - from), encoding), at, at + length)});
        }
        m_startAfterBoundary = 0;
    }

    // A chunk boundary stands for a line break: the hits that begin in the
    // previous chunk's last characters (m_tail) and end in this one's first
    // (head). previousUnits gives the previous chunk's length in units.
    template <typename PreviousUnits>
    void findAcrossChunks(int chunk, std::u16string_view head, PreviousUnits previousUnits) {
        if (m_tail.empty() || m_matcher.size() < 2)
            return;
        std::u16string joined(m_tail);
        joined += u'\n';
        const std::size_t headStart = joined.size();
        joined += head;
        m_matches.clear();
        m_matcher.findAll(joined, m_matches);
        for (const TextMatch& m : m_matches) {
            if (m.start >= m_tail.size() || m.end <= headStart)
                continue;
            const std::size_t previousSize = previousUnits();
            const std::size_t offset = previousSize - m_tail.size() + m.start;
            const SearchHit* last = hits().empty() ? nullptr : &hits().back();
            if (last && last->chunk == chunk - 1 &&
                static_cast<std::size_t>(last->offset + last->length) > offset)
                continue;
            hits().push_back({chunk - 1, static_cast<int>(offset), static_cast<int>(previousSize - offset),
                              static_cast<int>(m.end - headStart), contextOf(joined, m.start, m.end)});
            m_startAfterBoundary = m.end - headStart;
            return;
        }
    }

    App& m_app;
    const TextMatcher& m_matcher;
    unsigned m_run;
    std::size_t m_maxHits;
    std::string m_book;
    std::vector<TextMatch> m_matches;
    std::u16string m_tail; // the previous chunk's last units
    std::size_t m_lastChunkSize = 0;
    std::size_t m_startAfterBoundary = 0;
    std::size_t m_reported = 0;
};

} // namespace

SearchOutcome SearchBook(App& app, const std::string& text, const std::function<void()>& onFound,
                         std::size_t maxHits) {
    AppState& s = app.state;
    SearchState& search = s.Search;
    const unsigned run = ++search.run;
    search.text = text;
    search.bookPath = s.LoadedBookPath;
    search.bookStamp = BookFileStamp(s.LoadedBookPath);
    search.hits.clear();
    search.current = -1;
    search.complete = false;
    const TextMatcher matcher(Utf8ToUtf16(text));
    if (matcher.empty() || s.PageCount <= 0 || s.LoadInProgress) {
        search.complete = true;
        return SearchOutcome::Complete;
    }
    search.running = true;
    search.truncated = false;
    const SearchOutcome outcome = Search(app, matcher, run, maxHits).run(onFound);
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

std::string BookFileStamp(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return std::to_string(info.st_size) + "@" + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec);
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
