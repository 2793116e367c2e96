#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

#include <cstdint>
#include <string_view>
#include <vector>

namespace tav::test {

// Where QTextLayout itself starts each display line of a text, paragraph by
// paragraph (CR LF, CR and LF end a paragraph), wrapping at word boundaries or
// anywhere when a word is wider than the line: what the boxes must reproduce.
inline std::vector<std::int32_t> QTextLayoutLineStarts(std::u16string_view text, const QFont& font,
                                                       int width) {
    std::vector<std::int32_t> starts;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const auto layOut = [&](std::size_t from, std::size_t to) {
        QTextLayout layout(
            QString(reinterpret_cast<const QChar*>(text.data() + from), static_cast<qsizetype>(to - from)),
            font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            starts.push_back(static_cast<std::int32_t>(from) + line.textStart());
        }
        layout.endLayout();
    };
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        layOut(from, i);
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        from = i + 1;
    }
    layOut(from, text.size());
    return starts;
}

} // namespace tav::test
