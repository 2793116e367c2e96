#pragma once

#include "host/api/Canvas.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace tav {

// The canvas "画板1": drawing goes into an image the widget shows, so what was
// drawn stays until it is cleared, as on a window's own device context. The
// program draws in logical pixels; the image holds device pixels at the
// screen's ratio (2 on a 200 % screen), so text is rendered at the screen's
// resolution. What was drawn since the last clear is kept as a list of
// strokes, and drawn again when the window moves to a screen of another ratio.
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
    void underlineText(int x, int y, const std::string& text, int from, int count) override;

    // On a window with an alpha channel (a compositing manager runs), pixels of
    // this colour are shown fully transparent; nothing turns that off again.
    void setTransparentKey(Colour key);
    // With the key transparent, pixels of colour back are shown at alpha
    // (0..255); 255 shows them opaque again.
    void setTint(Colour back, int alpha);

    // Counts the changes of what the canvas shows (drawing, clearing, a new size).
    std::uint64_t generation() const { return m_generation; }

    // What has been drawn so far, in device pixels (its devicePixelRatio says
    // how many to a logical pixel).
    const QImage& image() {
        syncRatio();
        finishPainting();
        return m_image;
    }
    // Device pixels to a logical pixel in the image (1 where the screen's is unknown).
    qreal ratio() const { return m_image.devicePixelRatio(); }

signals:
    // Something was drawn, cleared or resized.
    void changed();
    // The image went to another ratio (the window moved to another screen).
    void ratioChanged(qreal ratio);
    void leftPressed(int x, int y);
    void rightPressed(int x, int y);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // One drawing operation, in logical pixels, as the program asked for it.
    struct Stroke {
        enum Kind { Fill, Text, Line } kind;
        QRgb colour;
        QRect area; // Fill: where (the whole image when null)
        QPoint from, to;
        QString text;
        FontDesc font;
    };
    void draw(const Stroke& stroke);
    // Makes the image again at the screen's ratio when that changed, and
    // draws the strokes on it again.
    void syncRatio();
    qreal screenRatio() const;

    Colour m_back = 0xFFFFFF;
    Colour m_text = 0;
    Colour m_pen = 0;
    // The Qt font of a description, with its ascent and line height.
    const QFont& fontFor(const FontDesc& font);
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
    std::vector<Stroke> m_strokes;
    // Past this many strokes without a clear, or after drawing that is not a
    // stroke, a new ratio scales the image instead.
    bool m_strokesComplete = true;
    bool m_inStroke = false;
    std::uint64_t m_generation = 0;
    bool m_keyTransparent = false;
    QRgb m_keyRgb = 0;
    QRgb m_tintRgb = 0;
    int m_tintAlpha = 255;
};

} // namespace tav
