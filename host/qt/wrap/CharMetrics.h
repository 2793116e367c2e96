#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QRawFont>

#include <cstdint>
#include <optional>
#include <vector>

namespace tav {

// Per-character metrics of one font, in the fixed-point unit the text layout
// adds with (1/64 pixel), measured once per UTF-16 unit and kept.
//
// A character is Plain or Space only when laying it out needs nothing but its
// own advance: its glyph comes from the font itself (not a fallback font), it
// is of the Han or Common script, and it is no mark, control, format, private
// or unassigned character. Everything else is Other, and text holding it is
// left to the full text layout.
//
// The table is plain numbers and may move between threads; Qt's font objects
// may not (their engines belong to the thread that loaded them). So measuring
// happens between attach() and detach(), on one thread, with a QFont of that
// thread; the table keeps what was measured for later attachments of the same
// font.
class CharMetrics {
public:
    enum Kind : std::uint8_t { Unknown, Plain, Space, Other };

    struct Entry {
        std::int32_t advance = 0;              // valid for Plain and Space
        std::int16_t negativeRightBearing = 0; // how far the glyph reaches past its advance
        Kind kind = Unknown;
        bool breakAfterIdeograph = false; // a line may break between a CJK ideograph and it
    };

    // U+4E00..U+9FFF: after one of these the Unicode line-breaking state is the
    // same whatever came before.
    static bool isIdeograph(char16_t c) { return c >= 0x4E00 && c <= 0x9FFF; }

    CharMetrics();

    // The font must be the one this table was first attached with (same face,
    // size and options), created on the calling thread and not shared with
    // another thread.
    void attach(const QFont& font);
    void detach();

    // Measures c on first use; unmeasured characters are Other while detached.
    const Entry& at(char16_t c) {
        Entry& e = m_entries[c];
        if (e.kind != Unknown)
            return e;
        if (!m_measurer)
            return kUnmeasured;
        measure(c, e);
        return e;
    }

    // The most negative right bearing of the font, as a positive number.
    std::int32_t maxNegativeRightBearing() const { return m_maxNegativeRightBearing; }
    // False when the font lacks the Chinese characters, so that a fallback
    // font would serve them: then no character is Plain.
    bool servesHan() const { return m_servesHan; }

private:
    struct Measurer {
        explicit Measurer(const QFont& font) : font(font), metrics(font) {}
        QFont font;
        QFontMetricsF metrics;
        std::optional<QRawFont> raw; // the font's own glyphs, without fallbacks
    };

    static constexpr Entry kUnmeasured{0, 0, Other, false};

    void measure(char16_t c, Entry& e);

    std::vector<Entry> m_entries;
    std::int32_t m_maxNegativeRightBearing = 0;
    bool m_servesHan = false;
    bool m_fontKnown = false;
    std::optional<Measurer> m_measurer;
};

} // namespace tav
