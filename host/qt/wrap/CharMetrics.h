#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QRawFont>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace tav {

// Per-character metrics of one font as QTextLayout sees them inside Chinese
// text, in the fixed-point unit it adds with (1/64 pixel), measured once per
// UTF-16 unit and kept.
//
// A character is Plain or Space only when laying it out needs nothing but its
// own advance: it is of the Han or Common script or an ASCII letter, and no
// mark, control, format, private or unassigned character. Everything else is
// Other, and text holding it is left to the full text layout.
//
// When the font has the Chinese characters (the CJK faces), every Plain
// character has its glyph in the font itself and is measured with
// QFontMetricsF. Otherwise (a Latin face such as Arial) Chinese text takes
// glyphs from fallback fonts chosen for the Han script; characters are then
// measured by laying them out after an ideograph, and the measures hold only
// in paragraphs that hold a Han character (hanContext()). Either way a
// character is Plain or Space only when its glyph comes from the font itself or
// the one chosen for Chinese: those two make the stored measures' key
// (AdvanceCache), and any other fallback (an emoji font, DejaVu Sans) may come
// and go with the fonts installed.
//
// Measuring a glyph the first time costs FreeType tens of microseconds, so
// the table is shared by the threads laying out text in the font and kept for
// the next layout. Qt's font objects cannot be shared: their engines belong to
// the thread that loaded them. So each thread measures with a Measurer of its
// own, made from a QFont of that thread.
class CharMetrics {
public:
    enum Kind : std::uint8_t { Unknown, Plain, Space, Other };

    struct Entry {
        std::int32_t advance = 0;              // valid for Plain and Space
        std::int16_t negativeRightBearing = 0; // how far the glyph reaches past its advance
        Kind kind = Unknown;
        bool han : 1 = false;                 // of the Han script
        bool breakAfterIdeograph : 1 = false; // a line may break between a CJK ideograph and it
    };

    // One thread's means of measuring: the font (same face, size and options
    // as every other Measurer of the table), made on that thread.
    class Measurer {
    public:
        explicit Measurer(const QFont& font) : m_font(font), m_metrics(font) {}
        const QFontMetricsF& metrics() const { return m_metrics; }

    private:
        friend class CharMetrics;
        QFont m_font;
        QFontMetricsF m_metrics;
        std::optional<QRawFont> m_raw;    // the font's own glyphs, without fallbacks
        std::optional<QRawFont> m_hanRaw; // the font Chinese text takes its glyphs from
    };

    // U+4E00..U+9FFF: after one of these the Unicode line-breaking state is the
    // same whatever came before.
    static bool isIdeograph(char16_t c) { return c >= 0x4E00 && c <= 0x9FFF; }

    CharMetrics();

    // Learns what holds for the whole font, once; call before the rest.
    void prepare(Measurer& measurer);

    const Entry& at(char16_t c, Measurer& measurer) {
        const Page* page = m_pages[c >> 8].load(std::memory_order_acquire);
        if (page && page->known[c & 0xFF].load(std::memory_order_acquire))
            return page->entries[c & 0xFF];
        return measure(c, measurer);
    }

    // A character's measures, as stored between runs (AdvanceCache).
    struct Known {
        char16_t c = 0;
        Entry entry;
    };
    // Takes measures made earlier for characters not measured yet. Call it
    // before any other thread uses the table.
    void adopt(const std::vector<Known>& known);
    // Every character measured or adopted so far, in code order.
    std::vector<Known> known() const;
    // How many characters are measured or adopted; it only grows.
    std::size_t knownCount() const { return m_knownCount.load(std::memory_order_acquire); }

    // The most negative right bearing of the font, as a positive number.
    std::int32_t maxNegativeRightBearing() const { return m_maxNegativeRightBearing; }
    // True when the measures hold only within a paragraph holding a Han character.
    bool hanContext() const { return m_hanContext; }

private:
    const Entry& measure(char16_t c, Measurer& measurer);
    bool measureOwnGlyph(char16_t c, Measurer& measurer, Entry& e);
    bool measureAfterIdeograph(char16_t c, bool space, Measurer& measurer, Entry& e);

    // The table in pages of 256 characters, made when a character of theirs
    // is first measured: a Chinese book uses a third of them.
    struct Page {
        Entry entries[256];
        std::atomic<bool> known[256] = {}; // entries[i] is written and final
    };
    // The page of c, made if need be; call with m_publishing held.
    Page& pageOf(char16_t c);
    std::unique_ptr<std::atomic<Page*>[]> m_pages;
    std::vector<std::unique_ptr<Page>> m_ownedPages;
    std::atomic<std::size_t> m_knownCount{0};
    mutable std::mutex m_publishing;
    std::once_flag m_prepared;
    std::int32_t m_maxNegativeRightBearing = 0;
    bool m_hanContext = false;
};

} // namespace tav
