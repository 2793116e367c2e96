#pragma once

#include "host/api/TextBoxes.h"

#include <map>
#include <string>
#include <vector>

namespace tav {

// Wrapping boxes with a monospaced rule, so logic tests know every line: an
// ASCII character is one column, any other character two (never split), and a
// box holds (width - 10) / (pixel size / 2) columns per line. CR LF, CR and LF
// end a line and belong to no line. A box given a source lets its text go at
// letTextsGo() and takes it from the source again as the Qt boxes would.
class FakeTextBoxes final : public TextBoxes {
public:
    BoxId copyTemplate() override;
    void setWidth(BoxId box, int pixels) override;
    void setCharFormat(BoxId box, const std::string& face, int points, Colour colour) override;
    void setVisible(BoxId box, bool visible) override;
    void setText(BoxId box, std::string_view text, TextEncoding encoding = TextEncoding::Utf8,
                 TextSource source = {}) override;
    bool laidOut(BoxId) override { return true; }
    bool waitLaidOut(BoxId, int) override { return true; }
    int lineCount(BoxId box) override;
    std::string lineText(BoxId box, int k) override;
    int findText(BoxId box, const std::string& text) override;
    int lineOfOffset(BoxId box, int offset) override;
    int lineStartOffset(BoxId box, int k) override;

    struct Box {
        int width = 400;
        std::string face;
        int points = 9;
        Colour colour = kAutomaticColour;
        bool visible = false;
        std::string text;                                       // UTF-8
        std::vector<std::pair<std::size_t, std::size_t>> lines; // [begin, end) bytes
        bool laidOut = false;
        TextSource source;
        TextEncoding encoding = TextEncoding::Utf8;
        bool gone = false; // the text was let go: the source gives it again
        bool lost = false; // the source could not
    };
    // Every box with a source lets its text go, keeping its lines.
    void letTextsGo();
    const Box* box(BoxId id) const;
    int boxesMade() const { return static_cast<int>(m_boxes.size()); }
    int columns(const Box& b) const;

private:
    Box* find(BoxId id);
    void layOut(Box& b);
    // The box's text is there (taken from its source when it was let go).
    bool hasText(Box& b);

    std::map<BoxId, Box> m_boxes;
};

} // namespace tav
