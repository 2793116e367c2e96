#pragma once

#include "host/api/Canvas.h"

#include <QFont>
#include <QImage>
#include <QWidget>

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
    void setPenColour(Colour c) override { m_pen = c; }
    void setFont(const FontDesc& font) override { m_font = font; }
    void setFontSize(int points) override { m_font.size = points; }
    void setFontBold(bool bold) override { m_font.bold = bold; }
    void writeText(int x, int y, const std::string& text) override;
    void drawLine(int x1, int y1, int x2, int y2) override;

    const QImage& image() const { return m_image; }

signals:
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

    FontDesc m_font;
    // The Qt font of m_font, made again only when the description changes:
    // making one resolves the face through the substitutions each time.
    FontDesc m_madeFor;
    QFont m_qfont;
    bool m_fontMade = false;
    QImage m_image;
};

} // namespace tav
