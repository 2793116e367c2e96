#include "CharMetrics.h"

#include <QFontDatabase>
#include <QString>
#include <QTextBoundaryFinder>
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
    // Other scripts become text items of their own, and the layout measures
    // the start of an item differently.
    const QChar::Script script = c.script();
    return script == QChar::Script_Common || script == QChar::Script_Han;
}

} // namespace

CharMetrics::CharMetrics() : m_entries(65536) {}

void CharMetrics::attach(const QFont& font) {
    m_measurer.emplace(font);
    if (m_fontKnown)
        return;
    m_fontKnown = true;
    // The layout truncates this one to fixed point.
    const qreal minRightBearing = m_measurer->metrics.minRightBearing();
    m_maxNegativeRightBearing = minRightBearing < 0 ? -static_cast<std::int32_t>(minRightBearing * 64) : 0;
    // Chinese text is laid out with the font chosen for the Han script; only
    // when that is this font itself do its own advances hold there.
    const QRawFont common = QRawFont::fromFont(font, QFontDatabase::Any);
    const QRawFont han = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese);
    m_servesHan = common.isValid() && han.isValid() &&
                  common.familyName().compare(han.familyName(), Qt::CaseInsensitive) == 0 &&
                  common.styleName().compare(han.styleName(), Qt::CaseInsensitive) == 0 &&
                  common.supportsCharacter(QChar(0x4E2D));
}

void CharMetrics::detach() {
    m_measurer.reset();
}

void CharMetrics::measure(char16_t c, Entry& e) {
    e.kind = Other;
    const QChar ch(c);
    if (!m_servesHan || !isLayoutNeutral(ch))
        return;
    const bool space = ch.isSpace();
    if (space && ch.decompositionTag() == QChar::NoBreak)
        return; // the layout treats unbreakable spaces as a special case
    if (!m_measurer->raw)
        m_measurer->raw = QRawFont::fromFont(m_measurer->font, QFontDatabase::Any);
    if (!m_measurer->raw->supportsCharacter(ch))
        return;
    const qreal rightBearing = m_measurer->metrics.rightBearing(ch);
    const std::int32_t negative = rightBearing < 0 ? -toFixed(rightBearing) : 0;
    if (negative > std::numeric_limits<std::int16_t>::max())
        return;
    e.advance = toFixed(m_measurer->metrics.horizontalAdvance(ch));
    e.negativeRightBearing = static_cast<std::int16_t>(negative);
    const char16_t pair[2] = {0x4E00, c};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, reinterpret_cast<const QChar*>(pair), 2);
    finder.setPosition(1);
    e.breakAfterIdeograph = finder.isAtBoundary();
    e.kind = space ? Space : Plain;
}

} // namespace tav
