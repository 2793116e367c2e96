#pragma once

#include "host/api/Canvas.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cstdint>

namespace tav {

// The canvas "画板1": drawing goes into an image the widget shows, so what was
// drawn stays until it is cleared, as on a window's own device context.
class QtCanvas final : public QWidget, public Canvas {
    Q_OBJECT
public:
    explicit QtCanvas(QWidget* parent);

    int width() const override { return QWidget::width(); }
    int height() const override { return QWidget::height(); }
    void clear() override;
    void setBackColour(Colour c) override { m_back = c; }
    void setTextColour(Colour c) override { m_text = c; }
    Colour textColour() const { return m_text; }
    void setPenColour(Colour c) override { m_pen = c; }
    void setFont(const FontDesc& font) override { m_font = font; }
    void setFontSize(int points) override { m_font.size = points; }
    void setFontBold(bool bold) override { m_font.bold = bold; }
    void writeText(int x, int y, const std::string& text) override;
    void drawLine(int x1, int y1, int x2, int y2) override;

    // On a window with an alpha channel (a compositing manager runs), pixels of
    // this colour are shown fully transparent; nothing turns that off again.
    void setTransparentKey(Colour key);

    // Counts the changes of what the canvas shows (drawing, clearing, a new size).
    std::uint64_t generation() const { return m_generation; }

    // What has been drawn so far.
    const QImage& image() {
        finishPainting();
        return m_image;
    }

signals:
    // Something was drawn, cleared or resized.
    void changed();
    void leftPressed(int x, int y);
    void rightPressed(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Colour m_back = 0xFFFFFF;
    Colour m_text = 0;
    Colour m_pen = 0;
    const QFont& currentFont();
    // One painter stays open on the image while the program draws a page, and
    // is closed before the image is shown, replaced or handed out: opening one
    // per text costs more than drawing the text.
    QPainter& painter();
    void finishPainting();
    void markChanged();

    FontDesc m_font;
    // The Qt font of m_font, made again only when the description changes:
    // making one resolves the face through the substitutions each time.
    FontDesc m_madeFor;
    QFont m_qfont;
    bool m_fontMade = false;
    int m_ascent = 0;
    int m_lineHeight = 0;
    QImage m_image;
    QPainter m_painter;
    std::uint64_t m_generation = 0;
    bool m_keyTransparent = false;
    QRgb m_keyRgb = 0;
};

} // namespace tav
