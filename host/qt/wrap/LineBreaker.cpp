#include "LineBreaker.h"

#include <QString>
#include <QTextBoundaryFinder>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace tav {
namespace {

// QTextLayout cuts longer runs of one script into several items, and measures
// differently where an item begins; such paragraphs go to QTextLayout.
constexpr std::size_t kMaxFastParagraph = 4096;

// A right bearing not yet looked up; real ones are clamped to 0 or below.
constexpr std::int32_t kNotCalculated = 1;

// Words at least this long, in a paragraph longer than kMaxFastParagraph, are
// cut here rather than by QTextLayout.
constexpr std::size_t kLongWord = 1024;

// Whether a paragraph may hold a word of kLongWord characters. A line may
// always break between two CJK ideographs, so a long word lies between two such
// pairs; most Chinese paragraphs have one every few characters, and need no
// look for the exact break opportunities.
bool mayHoldLongWord(std::u16string_view paragraph) {
    std::size_t stretch = 0;
    for (std::size_t i = 1; i < paragraph.size(); ++i) {
        if (CharMetrics::isIdeograph(paragraph[i]) && CharMetrics::isIdeograph(paragraph[i - 1]))
            stretch = 0;
        else if (++stretch >= kLongWord)
            return true;
    }
    return false;
}

bool isAsciiLetterOrDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The line-break opportunities of a paragraph, in order, its end the last.
// Between two ASCII letters or digits there is none (UAX #14: AL x AL, AL x
// NU, NU x AL, NU x NU), so QTextBoundaryFinder, the costly part, runs only
// over what lies between long runs of them, from two characters into the run
// before (all the context a break after the run depends on) to two
// characters into the run after (all the look-ahead a break before it needs).
std::vector<qsizetype> lineBoundaries(std::u16string_view paragraph) {
    constexpr std::size_t kSkippedRun = 64;
    const std::size_t n = paragraph.size();
    thread_local std::vector<unsigned char> buffer; // the finder's work space
    std::vector<qsizetype> boundaries;
    // Boundaries of paragraph[from, to) after position `after`; the window's
    // own end counts only where the paragraph ends.
    const auto find = [&](std::size_t from, std::size_t to, std::size_t after) {
        const std::size_t length = to - from;
        if (buffer.size() < length + 1)
            buffer.resize(length + 1);
        QTextBoundaryFinder finder(
            QTextBoundaryFinder::Line, reinterpret_cast<const QChar*>(paragraph.data() + from),
            static_cast<qsizetype>(length), buffer.data(), static_cast<qsizetype>(buffer.size()));
        for (qsizetype b = finder.toNextBoundary(); b >= 0; b = finder.toNextBoundary()) {
            const std::size_t at = from + static_cast<std::size_t>(b);
            if (at > after && (at < to || to == n))
                boundaries.push_back(static_cast<qsizetype>(at));
        }
    };
    std::size_t from = 0, after = 0, i = 0;
    while (i < n) {
        if (!isAsciiLetterOrDigit(paragraph[i])) {
            ++i;
            continue;
        }
        const std::size_t runStart = i;
        while (i < n && isAsciiLetterOrDigit(paragraph[i]))
            ++i;
        if (i - runStart < kSkippedRun)
            continue;
        find(from, runStart + 2, after);
        from = i - 2;
        after = i - 1;
    }
    find(from, n, after);
    return boundaries;
}

std::int32_t toFixed(qreal pixels) {
    return static_cast<std::int32_t>(std::lround(pixels * 64));
}

} // namespace

LineBreaker::LineBreaker(CharMetrics& metrics, const QFont& font, int wrapWidth)
    : m_metrics(metrics), m_measurer(font), m_wrapWidth(wrapWidth),
      m_width(static_cast<std::int64_t>(wrapWidth) * 64) {
    m_metrics.prepare(m_measurer);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout.setFont(font);
    m_layout.setTextOption(option);
    m_layout.setCacheEnabled(false);
}

bool LineBreaker::breakText(std::u16string_view text, std::vector<std::int32_t>& lineStarts,
                            const std::atomic<bool>* cancel) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        if (cancel && cancel->load(std::memory_order_relaxed))
            return false;
        breakParagraph(text.substr(start, i - start), static_cast<std::int32_t>(start), lineStarts);
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    breakParagraph(text.substr(start), static_cast<std::int32_t>(start), lineStarts);
    return true;
}

void LineBreaker::breakParagraph(std::u16string_view paragraph, std::int32_t offset,
                                 std::vector<std::int32_t>& lineStarts) {
    if (paragraph.empty()) {
        lineStarts.push_back(offset);
        return;
    }
    if (m_fastPath && paragraph.size() > kMaxFastParagraph &&
        breakAroundLongWords(paragraph, offset, lineStarts))
        return;
    breakPlain(paragraph, offset, lineStarts);
}

void LineBreaker::breakPlain(std::u16string_view paragraph, std::int32_t offset,
                             std::vector<std::int32_t>& lineStarts) {
    if (paragraph.empty())
        return;
    if (m_fastPath && breakFast(paragraph, offset, lineStarts)) {
        ++m_fastCount;
        return;
    }
    ++m_layoutCount;
    breakWithLayout(paragraph, offset, lineStarts);
}

std::int64_t LineBreaker::advanceOf(std::u16string_view text, std::size_t i) {
    const char16_t c = text[i];
    if (QChar::isLowSurrogate(c) && i > 0 && QChar::isHighSurrogate(text[i - 1]))
        return 0; // counted with its first half
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1]))
        return toFixed(m_measurer.metrics().horizontalAdvance(
            QString(reinterpret_cast<const QChar*>(text.data() + i), 2)));
    return measureAlone(c).advance;
}

const LineBreaker::Measure& LineBreaker::measureAlone(char16_t c) {
    std::unique_ptr<Measure[]>& page = m_alone[c >> 8];
    if (!page)
        page = std::make_unique<Measure[]>(256);
    Measure& m = page[c & 0xFF];
    if (m.advance < 0) {
        m.advance = toFixed(m_measurer.metrics().horizontalAdvance(QChar(c)));
        const qreal bearing = m_measurer.metrics().rightBearing(QChar(c));
        m.overhang = bearing < 0 ? -toFixed(bearing) : 0;
    }
    return m;
}

// A word wider than the line starts a line of its own (QTextLayout moves it
// down whole before cutting it) and fills lines with as many characters as
// fit, never splitting a surrogate pair; its last part, narrower than a line,
// begins the line the rest of the paragraph continues on.
bool LineBreaker::breakAroundLongWords(std::u16string_view paragraph, std::int32_t offset,
                                       std::vector<std::int32_t>& lineStarts) {
    if (!mayHoldLongWord(paragraph))
        return false;
    std::size_t done = 0; // the paragraph is broken up to here
    qsizetype wordStart = 0;
    bool any = false;
    for (const qsizetype b : lineBoundaries(paragraph)) {
        qsizetype wordEnd = b;
        while (wordEnd > wordStart && QChar::isSpace(paragraph[static_cast<std::size_t>(wordEnd - 1)]))
            --wordEnd;
        const std::size_t from = static_cast<std::size_t>(wordStart);
        const std::size_t to = static_cast<std::size_t>(wordEnd);
        wordStart = b;
        if (to - from < kLongWord)
            continue;
        // Cuts the word while what is left of it is wider than a line.
        std::vector<std::int32_t> cuts;
        std::size_t lineStart = from;
        std::int64_t width = 0;
        for (std::size_t i = from; i < to; ++i) {
            const char16_t c = paragraph[i];
            std::int64_t advance, overhang;
            if (QChar::isSurrogate(c)) {
                advance = advanceOf(paragraph, i);
                overhang = 0;
            } else {
                const Measure& m = measureAlone(c);
                advance = m.advance;
                overhang = m.overhang;
            }
            if (i > lineStart && advance > 0 && width + advance + overhang > m_width) {
                cuts.push_back(static_cast<std::int32_t>(lineStart));
                lineStart = i;
                width = 0;
            }
            width += advance;
        }
        if (cuts.empty())
            continue; // the whole word fits on a line: nothing to cut
        breakPlain(paragraph.substr(done, from - done), offset + static_cast<std::int32_t>(done), lineStarts);
        for (const std::int32_t cut : cuts)
            lineStarts.push_back(offset + cut);
        done = lineStart;
        any = true;
    }
    if (!any)
        return false;
    breakPlain(paragraph.substr(done), offset + static_cast<std::int32_t>(done), lineStarts);
    return true;
}

void LineBreaker::breakWithLayout(std::u16string_view paragraph, std::int32_t offset,
                                  std::vector<std::int32_t>& lineStarts) {
    m_layout.setText(
        QString(reinterpret_cast<const QChar*>(paragraph.data()), static_cast<qsizetype>(paragraph.size())));
    m_layout.beginLayout();
    for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
        line.setLineWidth(m_wrapWidth);
        lineStarts.push_back(offset + line.textStart());
    }
    m_layout.endLayout();
    m_layout.clearLayout();
}

bool LineBreaker::breakFast(std::u16string_view paragraph, std::int32_t offset,
                            std::vector<std::int32_t>& lineStarts) {
    const std::size_t n = paragraph.size();
    if (n > kMaxFastParagraph)
        return false;
    m_entries.resize(n);
    bool han = false;
    for (std::size_t i = 0; i < n; ++i) {
        const CharMetrics::Entry& e = m_metrics.at(paragraph[i], m_measurer);
        if (e.kind == CharMetrics::Other)
            return false;
        han = han || e.han;
        m_entries[i] = &e;
    }
    if (m_metrics.hanContext() && !han)
        return false; // laid out as Common text, with other fallback fonts
    m_paragraph = paragraph;
    m_breakBefore.resize(n + 1);
    m_knownFrom = 1;
    m_knownTo = 0;

    int from = 0;
    do {
        lineStarts.push_back(offset + from);
        Line line = fillLine(from);
        // A word wider than the line is cut anywhere instead.
        if (line.width > m_width)
            line = replayLine(from, from, 0, true);
        from += line.length + line.trailing;
    } while (static_cast<std::size_t>(from) < n);
    return true;
}

// Break opportunities come from QTextBoundaryFinder, which runs the Unicode
// line-breaking code QTextLayout runs. Running it over whole paragraphs costs
// more than the rest of the layout together, and only the few positions near
// each line's end matter. After a CJK ideograph the line-breaking state is the
// same whatever came before (no number, quotation or space context survives
// it): so a break right after an ideograph depends on the next character
// alone (CharMetrics keeps that answer), and elsewhere the finder runs over a
// short window that begins and ends at ideographs, whose answers inside equal
// the whole paragraph's.
void LineBreaker::findBreaks(int pos) {
    constexpr int kBehind = 4;
    constexpr int kAhead = 6;
    const auto isAnchor = CharMetrics::isIdeograph;
    const int n = static_cast<int>(m_paragraph.size());
    int first = std::max(0, pos - kBehind);
    while (first > 0 && !isAnchor(m_paragraph[first]))
        --first;
    int last = std::min(n, pos + kAhead);
    while (last < n && !isAnchor(m_paragraph[last]))
        ++last;
    const int end = last < n ? last + 1 : n;
    const int length = end - first;

    if (m_finderBuffer.size() < static_cast<std::size_t>(length) + 1)
        m_finderBuffer.resize(std::max<std::size_t>(static_cast<std::size_t>(length) + 1, 256));
    std::fill(m_breakBefore.begin() + first + 1, m_breakBefore.begin() + end + 1, 0);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line,
                               reinterpret_cast<const QChar*>(m_paragraph.data() + first), length,
                               m_finderBuffer.data(), static_cast<qsizetype>(m_finderBuffer.size()));
    for (qsizetype b = finder.toNextBoundary(); b >= 0; b = finder.toNextBoundary())
        m_breakBefore[static_cast<std::size_t>(first + b)] = 1;
    // The window's own end is a boundary only where the paragraph ends.
    m_knownFrom = first + 1;
    m_knownTo = last < n ? last : n;
}

// Whether a run of unbreakable characters ends at pos (from < pos <= length).
bool LineBreaker::endsRun(int pos) {
    if (isSpace(pos - 1))
        return false;
    return pos == static_cast<int>(m_paragraph.size()) || isSpace(pos) || breakBefore(pos);
}

// One line from `from`, as QTextLayout fills it. Every run of unbreakable
// characters it adds while the line stays narrower than the width less the
// font's largest overhang fits for sure; so the line is measured quickly up to
// there, and only the runs after the last such run are replayed in detail.
LineBreaker::Line LineBreaker::fillLine(int from) {
    const int n = static_cast<int>(m_paragraph.size());
    const std::int64_t safe = m_width - m_metrics.maxNegativeRightBearing();
    std::int64_t width = 0;
    int pos = from;
    while (pos < n && width + m_entries[pos]->advance <= safe) {
        width += m_entries[pos]->advance;
        ++pos;
    }
    while (pos > from && !endsRun(pos)) {
        --pos;
        width -= m_entries[pos]->advance;
    }
    return replayLine(from, pos, width, false);
}

// Fills a line the way QTextLayout does: runs of unbreakable characters go in
// whole while they fit; spaces between them count only once more text
// follows; a run that reaches near the edge also counts its last glyph's
// overhang. The first run always goes in. The line starts at `from`; the
// characters before `start` (a run's end) are already in, `startWidth` wide.
LineBreaker::Line LineBreaker::replayLine(int from, int start, std::int64_t startWidth, bool breakAnywhere) {
    const int n = static_cast<int>(m_paragraph.size());
    const std::int64_t maxOverhang = m_metrics.maxNegativeRightBearing();
    Line line;
    line.length = start - from;
    line.width = startWidth;
    int runLength = 0;
    std::int64_t runWidth = 0;
    int spaceLength = 0;
    std::int64_t spaceWidth = 0;
    std::int32_t rightBearing = kNotCalculated;
    int previousGlyph = -1; // the character whose glyph precedes the current run
    bool lastWasSpace = start == from;
    int pos = start;

    const auto overhang = [&] { return rightBearing == kNotCalculated ? 0 : -rightBearing; };
    const auto bearingOf = [&](int i) {
        return -static_cast<std::int32_t>(m_entries[i]->negativeRightBearing);
    };
    // Adds the pending run and spaces unless they overflow a line that already
    // holds something; true when they overflow.
    const auto full = [&] {
        const std::int64_t newWidth = line.width + runWidth + spaceWidth + overhang();
        if (line.length > 0 && newWidth > m_width)
            return true;
        line.length += runLength + spaceLength;
        line.width += runWidth + spaceWidth;
        runLength = spaceLength = 0;
        runWidth = spaceWidth = 0;
        return false;
    };

    while (pos < n) {
        rightBearing = kNotCalculated;
        if (isSpace(pos)) {
            lastWasSpace = true;
            while (pos < n && isSpace(pos)) {
                ++spaceLength;
                spaceWidth += m_entries[pos]->advance;
                ++pos;
            }
            if (spaceWidth > m_width) {
                spaceWidth = m_width; // spaces falling out of the line are ignored
                goto found;
            }
            continue;
        }
        lastWasSpace = false;
        previousGlyph = pos - 1;
        do {
            ++runLength;
            runWidth += m_entries[pos]->advance;
            ++pos;
        } while (!breakAnywhere && pos < n && !isSpace(pos) && !breakBefore(pos));

        if (line.width + runWidth + spaceWidth + maxOverhang > m_width)
            rightBearing = bearingOf(pos - 1);
        if (full()) {
            // The line ends before this run; its width takes the overhang of
            // the glyph before the run.
            if (previousGlyph >= 0)
                rightBearing = bearingOf(previousGlyph);
            goto found;
        }
    }
    full();
found:
    if (rightBearing == kNotCalculated && !lastWasSpace)
        rightBearing = bearingOf(pos - 1);
    line.width += overhang();
    if (line.length == 0) {
        line.length += runLength;
        line.width += runWidth;
    }
    line.trailing = spaceLength;
    return line;
}

} // namespace tav
