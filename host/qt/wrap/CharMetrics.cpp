#include "CharMetrics.h"

#include <QFontDatabase>
#include <QString>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>
#include <limits>

namespace tav {
namespace {

std::int32_t toFixed(qreal pixels) {
    return static_cast<std::int32_t>(std::lround(pixels * 64));
}

bool isLayoutNeutral(QChar c) {
    switch (c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return false;
    default:
        break;
    }
    // Other scripts become text items of their own, and the layout may measure
    // the start of an item differently; ASCII letters, which web novels carry
    // now and then, are measured the same (the comparisons with QTextLayout
    // hold), and keep such paragraphs out of the full layout, which would load
    // every glyph in them again.
    const QChar::Script script = c.script();
    return script == QChar::Script_Common || script == QChar::Script_Han ||
           (c.unicode() < 0x80 && script == QChar::Script_Latin);
}

constexpr char16_t kIdeograph = 0x4E00;

} // namespace

CharMetrics::CharMetrics() : m_pages(new std::atomic<Page*>[256]) {
    for (int p = 0; p < 256; ++p)
        m_pages[p].store(nullptr, std::memory_order_relaxed);
}

CharMetrics::Page& CharMetrics::pageOf(char16_t c) {
    Page* page = m_pages[c >> 8].load(std::memory_order_relaxed);
    if (!page) {
        m_ownedPages.push_back(std::make_unique<Page>());
        page = m_ownedPages.back().get();
        m_pages[c >> 8].store(page, std::memory_order_release);
    }
    return *page;
}

void CharMetrics::prepare(Measurer& measurer) {
    std::call_once(m_prepared, [&] {
        // The layout truncates this one to fixed point.
        const qreal minRightBearing = measurer.m_metrics.minRightBearing();
        m_maxNegativeRightBearing =
            minRightBearing < 0 ? -static_cast<std::int32_t>(minRightBearing * 64) : 0;
        // Chinese text is laid out with the font chosen for the Han script;
        // when that is this font itself, its own glyphs serve.
        const QRawFont common = QRawFont::fromFont(measurer.m_font, QFontDatabase::Any);
        const QRawFont han = QRawFont::fromFont(measurer.m_font, QFontDatabase::SimplifiedChinese);
        const bool servesHan = common.isValid() && han.isValid() &&
                               common.familyName().compare(han.familyName(), Qt::CaseInsensitive) == 0 &&
                               common.styleName().compare(han.styleName(), Qt::CaseInsensitive) == 0 &&
                               common.supportsCharacter(QChar(kIdeograph));
        m_hanContext = !servesHan;
    });
}

const CharMetrics::Entry& CharMetrics::measure(char16_t c, Measurer& measurer) {
    // Measured outside the lock, so two threads measure different characters
    // at once; the first to finish a character publishes it.
    Entry e;
    e.kind = Other;
    const QChar ch(c);
    const bool space = ch.isSpace();
    // Unbreakable spaces are a special case of the layout.
    const bool measurable = isLayoutNeutral(ch) && !(space && ch.decompositionTag() == QChar::NoBreak);
    if (measurable &&
        (m_hanContext ? measureAfterIdeograph(c, space, measurer, e) : measureOwnGlyph(c, measurer, e))) {
        const char16_t pair[2] = {kIdeograph, c};
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, reinterpret_cast<const QChar*>(pair), 2);
        finder.setPosition(1);
        e.breakAfterIdeograph = finder.isAtBoundary();
        e.han = ch.script() == QChar::Script_Han;
        e.kind = space ? Space : Plain;
    }
    std::lock_guard lock(m_publishing);
    Page& page = pageOf(c);
    if (!page.known[c & 0xFF].load(std::memory_order_relaxed)) {
        page.entries[c & 0xFF] = e;
        page.known[c & 0xFF].store(true, std::memory_order_release);
        m_knownCount.fetch_add(1, std::memory_order_acq_rel);
    }
    return page.entries[c & 0xFF];
}

void CharMetrics::adopt(const std::vector<Known>& known) {
    std::lock_guard lock(m_publishing);
    for (const Known& k : known) {
        if (k.entry.kind == Unknown)
            continue;
        Page& page = pageOf(k.c);
        if (page.known[k.c & 0xFF].load(std::memory_order_relaxed))
            continue;
        page.entries[k.c & 0xFF] = k.entry;
        page.known[k.c & 0xFF].store(true, std::memory_order_release);
        m_knownCount.fetch_add(1, std::memory_order_acq_rel);
    }
}

std::vector<CharMetrics::Known> CharMetrics::known() const {
    std::lock_guard lock(m_publishing);
    std::vector<Known> all;
    all.reserve(m_knownCount.load(std::memory_order_relaxed));
    for (int c = 0; c < 65536; ++c) {
        const Page* page = m_pages[c >> 8].load(std::memory_order_acquire);
        if (page && page->known[c & 0xFF].load(std::memory_order_acquire))
            all.push_back({static_cast<char16_t>(c), page->entries[c & 0xFF]});
    }
    return all;
}

bool CharMetrics::measureOwnGlyph(char16_t c, Measurer& measurer, Entry& e) {
    const QChar ch(c);
    if (!measurer.m_raw)
        measurer.m_raw = QRawFont::fromFont(measurer.m_font, QFontDatabase::Any);
    if (!measurer.m_raw->supportsCharacter(ch))
        return false; // a fallback font's glyph
    const qreal rightBearing = measurer.m_metrics.rightBearing(ch);
    const std::int32_t negative = rightBearing < 0 ? -toFixed(rightBearing) : 0;
    if (negative > std::numeric_limits<std::int16_t>::max())
        return false;
    e.advance = toFixed(measurer.m_metrics.horizontalAdvance(ch));
    e.negativeRightBearing = static_cast<std::int16_t>(negative);
    return true;
}

// Lays out an ideograph and c (and for a space, another ideograph, as the
// layout counts no overhang for a line-ending space): the cursor positions give
// c's advance, and the line's natural width past c's end its overhang.
bool CharMetrics::measureAfterIdeograph(char16_t c, bool space, Measurer& measurer, Entry& e) {
    if (!measurer.m_raw)
        measurer.m_raw = QRawFont::fromFont(measurer.m_font, QFontDatabase::Any);
    if (!measurer.m_hanRaw)
        measurer.m_hanRaw = QRawFont::fromFont(measurer.m_font, QFontDatabase::SimplifiedChinese);
    if (!measurer.m_raw->supportsCharacter(QChar(c)) && !measurer.m_hanRaw->supportsCharacter(QChar(c)))
        return false; // from a further fallback font
    QString probe;
    probe += QChar(kIdeograph);
    probe += QChar(c);
    if (space)
        probe += QChar(kIdeograph);
    QTextLayout layout(probe, measurer.m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    const qreal start = line.cursorToX(1);
    const qreal end = line.cursorToX(2);
    const std::int32_t negative = space ? 0 : toFixed(line.naturalTextWidth() - end);
    if (negative < 0 || negative > std::numeric_limits<std::int16_t>::max())
        return false;
    e.advance = toFixed(end - start);
    e.negativeRightBearing = static_cast<std::int16_t>(negative);
    return true;
}

} // namespace tav
