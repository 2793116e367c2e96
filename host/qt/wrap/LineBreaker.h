#pragma once

#include "CharMetrics.h"

#include <QTextLayout>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace tav {

// Breaks text into display lines exactly where QTextLayout breaks it with the
// font of a CharMetrics, the given width and QTextOption::WrapAtWordBoundaryOrAnywhere:
// at Unicode line-break opportunities (so no line starts with closing
// punctuation), words kept whole unless longer than a line, a negative right
// bearing of a line's last glyph counted as part of its width.
//
// Laying out every paragraph with QTextLayout is exact but slow. Paragraphs of
// Chinese text (Han and Common characters only, no longer than one text item
// of QTextLayout, 4096 characters) are broken here instead, replaying
// QTextLayout's line filling over per-character advances (CharMetrics) and its
// own break opportunities from QTextBoundaryFinder; everything else goes to
// QTextLayout.
//
// A word wider than the line is cut anywhere: each line then takes the
// characters that fit. QTextLayout finds that cut in time quadratic in the
// word's length (a megabyte of letters without a break takes a minute), so in
// a paragraph longer than one text item, a word of more than a thousand
// characters is cut here, in linear time, at the last character that fits;
// the text before it and the word's last part with the text after it are
// broken as usual.
//
// Lives on one thread: give it a font made on that thread, and the CharMetrics
// of that font (which other threads may use meanwhile).
class LineBreaker {
public:
    LineBreaker(CharMetrics& metrics, const QFont& font, int wrapWidth);
    LineBreaker(const LineBreaker&) = delete;
    LineBreaker& operator=(const LineBreaker&) = delete;

    // Appends the start offsets of the display lines of text, whose paragraphs
    // are separated by CR LF, CR or LF. An empty text, and the empty paragraph
    // after a final break, give a line each. Stops, returning false, once
    // *cancel turns true.
    bool breakText(std::u16string_view text, std::vector<std::int32_t>& lineStarts,
                   const std::atomic<bool>* cancel = nullptr);

    // Appends the line starts of one paragraph (no CR or LF inside) found at
    // offset of its text.
    void breakParagraph(std::u16string_view paragraph, std::int32_t offset,
                        std::vector<std::int32_t>& lineStarts);

    // Off: every paragraph goes to QTextLayout (for comparisons).
    void setFastPathEnabled(bool enabled) { m_fastPath = enabled; }

    // How many paragraphs each way took, for the benchmarks.
    std::int64_t fastParagraphs() const { return m_fastCount; }
    std::int64_t layoutParagraphs() const { return m_layoutCount; }

private:
    struct Line {
        int length = 0;   // characters before the trailing spaces
        int trailing = 0; // trailing spaces, which may overhang the width
        std::int64_t width = 0;
    };

    // Breaks a paragraph without long words as usual.
    void breakPlain(std::u16string_view paragraph, std::int32_t offset,
                    std::vector<std::int32_t>& lineStarts);
    // Breaks a long paragraph around its long words; false when it has none.
    bool breakAroundLongWords(std::u16string_view paragraph, std::int32_t offset,
                              std::vector<std::int32_t>& lineStarts);
    // The width of character i of text, in 1/64 pixel (a surrogate pair's
    // counted at its first half).
    std::int64_t advanceOf(std::u16string_view text, std::size_t i);
    bool breakFast(std::u16string_view paragraph, std::int32_t offset, std::vector<std::int32_t>& lineStarts);
    void breakWithLayout(std::u16string_view paragraph, std::int32_t offset,
                         std::vector<std::int32_t>& lineStarts);
    Line fillLine(int from);
    Line replayLine(int from, int start, std::int64_t startWidth, bool breakAnywhere);
    bool isSpace(int i) const { return m_entries[i]->kind == CharMetrics::Space; }
    bool endsRun(int pos);
    // Whether QTextLayout may break the line before character pos.
    bool breakBefore(int pos) {
        if (CharMetrics::isIdeograph(m_paragraph[pos - 1]))
            return m_entries[pos]->breakAfterIdeograph;
        if (pos < m_knownFrom || pos > m_knownTo)
            findBreaks(pos);
        return m_breakBefore[pos];
    }
    void findBreaks(int pos);

    CharMetrics& m_metrics;
    CharMetrics::Measurer m_measurer;
    int m_wrapWidth;
    std::int64_t m_width; // 1/64 pixel
    bool m_fastPath = true;
    QTextLayout m_layout;
    std::u16string_view m_paragraph;
    std::vector<const CharMetrics::Entry*> m_entries; // per character of the paragraph
    std::vector<std::uint8_t> m_breakBefore;          // per position, known in m_knownFrom..m_knownTo
    int m_knownFrom = 1;
    int m_knownTo = 0;
    std::vector<unsigned char> m_finderBuffer;
    // Advances and overhangs of the characters of long words, measured alone.
    struct Measure {
        std::int32_t advance = -1; // -1: not measured yet
        std::int32_t overhang = 0;
    };
    std::unique_ptr<Measure[]> m_alone[256]; // by high byte, made on first use
    // The advance and overhang of a character that is no surrogate.
    const Measure& measureAlone(char16_t c);
    std::int64_t m_fastCount = 0;
    std::int64_t m_layoutCount = 0;
};

} // namespace tav
