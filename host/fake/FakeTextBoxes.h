#pragma once

#include "host/api/TextBoxes.h"

#include <map>
#include <string>
#include <vector>

namespace tav {

// Wrapping boxes with a monospaced rule, so logic tests know every line: an
// ASCII character is one column, any other character two (never split), and a
// box holds (width - 10) / (pixel size / 2) columns per line. CR LF, CR and LF
// end a line and belong to no line.
class FakeTextBoxes final : public TextBoxes {
public:
    BoxId copyTemplate() override;
    void setWidth(BoxId box, int pixels) override;
    void setCharFormat(BoxId box, const std::string& face, int points, Colour colour) override;
    void setVisible(BoxId box, bool visible) override;
    void setText(BoxId box, std::string_view text, TextEncoding encoding = TextEncoding::Utf8) override;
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
    };
    const Box* box(BoxId id) const;
    int boxesMade() const { return static_cast<int>(m_boxes.size()); }
    int columns(const Box& b) const;

private:
    Box* find(BoxId id);
    void layOut(Box& b);

    std::map<BoxId, Box> m_boxes;
};

} // namespace tav
