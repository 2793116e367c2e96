/*
 * Simulates wrapping text boxes by arithmetic alone: the setters change a box and mark its lines
 * stale, and the line queries lay it out again through layOut() when they need it. Lines are byte
 * ranges into the box's UTF-8 text, while the offsets callers see count characters, so queries
 * walk the text to convert between the two. A text that came with a source can be let go, and
 * hasText() then asks the source again before the text is read. An unknown id changes nothing and
 * gives 0, -1 or an empty result.
 */
#include "host/fake/FakeTextBoxes.h"

#include "host/text/Unicode.h"

#include <algorithm>
#include <cmath>

namespace tav {
namespace {

std::size_t charLength(const std::string& t, std::size_t i) {
    return Utf8CharLength(t, i);
}

} // namespace

BoxId FakeTextBoxes::copyTemplate() {
    // Ids count up from 1 and stay unique because no box is ever erased; indexing the map then
    // inserts a box with the default values.
    const BoxId id = static_cast<BoxId>(m_boxes.size()) + 1;
    m_boxes[id];
    return id;
}

FakeTextBoxes::Box* FakeTextBoxes::find(BoxId id) {
    auto it = m_boxes.find(id);
    return it == m_boxes.end() ? nullptr : &it->second;
}

const FakeTextBoxes::Box* FakeTextBoxes::box(BoxId id) const {
    auto it = m_boxes.find(id);
    return it == m_boxes.end() ? nullptr : &it->second;
}

void FakeTextBoxes::setWidth(BoxId id, int pixels) {
    if (Box* b = find(id)) {
        b->width = pixels;
        b->laidOut = false;
    }
}

void FakeTextBoxes::setCharFormat(BoxId id, const std::string& face, int points, Colour colour) {
    if (Box* b = find(id)) {
        b->face = face;
        b->points = points;
        b->colour = colour;
        b->laidOut = false;
    }
}

void FakeTextBoxes::setVisible(BoxId id, bool visible) {
    if (Box* b = find(id))
        b->visible = visible;
}

void FakeTextBoxes::setText(BoxId id, std::string_view text, TextEncoding encoding, TextSource source) {
    if (Box* b = find(id)) {
        b->text = DecodeToUtf8(text, encoding);
        b->laidOut = false;
        // hasText() later decodes what the source gives with this same encoding. A box without a
        // source never lets its text go.
        b->source = std::move(source);
        b->encoding = encoding;
        b->gone = b->lost = false;
    }
}

void FakeTextBoxes::letTextsGo() {
    for (auto& [id, b] : m_boxes) {
        if (!b.source || b.gone)
            continue;
        // The lines must exist before the text counts as gone, so that lineCount() needs no
        // source. The bytes stay in b.text: hasText() compares sizes with them, and a width
        // changed later is still laid out over them.
        layOut(b);
        b.gone = true;
    }
}

bool FakeTextBoxes::hasText(Box& b) {
    if (!b.gone)
        return true;
    if (b.lost)
        return false;
    std::string bytes;
    if (b.source(bytes)) {
        std::string text = DecodeToUtf8(bytes, b.encoding);
        // Lines laid out over another text would cut this one anywhere.
        if (text.size() == b.text.size()) {
            b.text = std::move(text);
            b.gone = false;
            return true;
        }
    }
    // A source that fails or gives another length is not asked again until setText() clears the
    // mark.
    b.lost = true;
    return false;
}

int FakeTextBoxes::columns(const Box& b) const {
    // At 96 dots per inch, 9 points are 12 pixels, so a column is 6 pixels and the default width
    // of 400 holds 390 / 6 = 65 columns. The lower bounds prevent a division by zero for tiny
    // sizes and leave room for one two-column character.
    const int pixelSize = static_cast<int>(std::lround(b.points * 96.0 / 72.0));
    return std::max(2, (b.width - 10) / std::max(1, pixelSize / 2));
}

void FakeTextBoxes::layOut(Box& b) {
    if (b.laidOut)
        return;
    b.lines.clear();
    const std::string& t = b.text;
    const std::size_t cols = static_cast<std::size_t>(columns(b));
    std::size_t begin = 0, used = 0, i = 0;
    while (i < t.size()) {
        if (t[i] == '\r' || t[i] == '\n') {
            b.lines.emplace_back(begin, i);
            i += (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ? 2 : 1;
            begin = i;
            used = 0;
            continue;
        }
        const std::size_t length = charLength(t, i);
        const std::size_t width = length > 1 ? 2 : 1;
        // With 5 columns, two wide characters use 4; a third would need 6, so it starts the next
        // line whole.
        if (used + width > cols) {
            b.lines.emplace_back(begin, i);
            begin = i;
            used = 0;
        }
        used += width;
        i += length;
    }
    // The last line is added even when empty: an empty text has one line, and "ab\n" has two.
    b.lines.emplace_back(begin, t.size());
    b.laidOut = true;
}

int FakeTextBoxes::lineCount(BoxId id) {
    Box* b = find(id);
    if (!b)
        return 0;
    layOut(*b);
    return static_cast<int>(b->lines.size());
}

std::string FakeTextBoxes::lineText(BoxId id, int k) {
    Box* b = find(id);
    if (!b)
        return {};
    layOut(*b);
    // The index is checked first, so a bad one never makes the box ask its source.
    if (k < 0 || k >= static_cast<int>(b->lines.size()) || !hasText(*b))
        return {};
    auto [begin, end] = b->lines[static_cast<std::size_t>(k)];
    return b->text.substr(begin, end - begin);
}

int FakeTextBoxes::findText(BoxId id, const std::string& text) {
    Box* b = find(id);
    if (!b || text.empty() || !hasText(*b))
        return -1;
    // Offsets count characters: walk the text so a match starts on a character.
    const std::string& t = b->text;
    int chars = 0;
    for (std::size_t i = 0; i < t.size(); ++chars) {
        if (t.compare(i, text.size(), text) == 0)
            return chars;
        i += charLength(t, i);
    }
    return -1;
}

int FakeTextBoxes::lineOfOffset(BoxId id, int offset) {
    Box* b = find(id);
    if (!b)
        return 0;
    layOut(*b);
    const std::string& t = b->text;
    std::size_t i = 0;
    for (int chars = 0; chars < offset && i < t.size(); ++chars)
        i += charLength(t, i);
    for (std::size_t k = 0; k < b->lines.size(); ++k) {
        const std::size_t nextBegin = k + 1 < b->lines.size() ? b->lines[k + 1].first : t.size() + 1;
        if (i < nextBegin)
            return static_cast<int>(k);
    }
    return static_cast<int>(b->lines.size()) - 1;
}

int FakeTextBoxes::lineStartOffset(BoxId id, int k) {
    Box* b = find(id);
    if (!b)
        return -1;
    layOut(*b);
    if (k < 0 || k >= static_cast<int>(b->lines.size()))
        return -1;
    // Characters, as the fake's offsets count them.
    int chars = 0;
    for (std::size_t i = 0; i < b->lines[static_cast<std::size_t>(k)].first; i += charLength(b->text, i))
        ++chars;
    return chars;
}

} // namespace tav
