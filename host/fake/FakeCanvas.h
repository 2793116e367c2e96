#pragma once

#include "host/api/Canvas.h"

#include <string>
#include <vector>

namespace tav {

// One thing drawn on the fake canvas, with the drawing state it was drawn in.
struct DrawCall {
    enum class Kind { Clear, Text, Line, Underline };
    Kind kind;
    int x = 0, y = 0, x2 = 0, y2 = 0;
    std::string text{};
    Colour colour = 0; // background for Clear, text colour for Text, pen for Line
    FontDesc font{};   // for Text

    bool operator==(const DrawCall&) const = default;
};

// Records what the logic draws so tests can assert exact coordinates, texts,
// colours and fonts.
class FakeCanvas final : public Canvas {
public:
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    void setSize(int width, int height) {
        m_width = width;
        m_height = height;
    }

    void clear() override;
    void setBackColour(Colour c) override { m_back = c; }
    void setTextColour(Colour c) override { m_text = c; }
    void setPenColour(Colour c) override { m_pen = c; }
    void setFont(const FontDesc& font) override { m_font = font; }
    void setFontSize(int points) override { m_font.size = points; }
    void setFontBold(bool bold) override { m_font.bold = bold; }
    void writeText(int x, int y, const std::string& text) override;
    void drawLine(int x1, int y1, int x2, int y2) override;
    // Recorded as an Underline call: x, y, the text, x2 = from, y2 = count.
    void underlineText(int x, int y, const std::string& text, int from, int count) override;

    const std::vector<DrawCall>& calls() const { return m_calls; }
    // The last Clear and the calls since (what is on screen now).
    std::vector<DrawCall> screen() const;
    std::vector<DrawCall> texts() const;
    void forget() { m_calls.clear(); }
    const FontDesc& font() const { return m_font; }
    Colour backColour() const { return m_back; }
    Colour textColour() const { return m_text; }

private:
    int m_width = 400;
    int m_height = 500;
    Colour m_back = 0xFFFFFF;
    Colour m_text = 0;
    Colour m_pen = 0;
    FontDesc m_font;
    std::vector<DrawCall> m_calls;
};

} // namespace tav
