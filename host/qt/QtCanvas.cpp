#include "host/qt/QtCanvas.h"

#include "host/qt/QtText.h"
#include "host/qt/StartTrace.h"
#include "host/qt/wrap/QtFonts.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace tav {

namespace {

QColor toQColor(Colour c) {
    return QColor(colourRed(c), colourGreen(c), colourBlue(c));
}

} // namespace

QtCanvas::QtCanvas(QWidget* parent) : QWidget(parent) {
    // Until the program sets a font, the canvas writes in 9-point 宋体; the
    // welcome page keeps this face for its title and guide on a first start.
    m_font.face = "宋体";
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_image = QImage(QSize(400, 500), QImage::Format_RGB32);
    m_image.fill(toQColor(m_back));
}

QPainter& QtCanvas::painter() {
    if (!m_painter.isActive())
        m_painter.begin(&m_image);
    return m_painter;
}

void QtCanvas::finishPainting() {
    if (m_painter.isActive())
        m_painter.end();
}

void QtCanvas::markChanged() {
    ++m_generation;
    update();
    emit changed();
}

void QtCanvas::clear() {
    finishPainting();
    m_image.fill(toQColor(m_back));
    markChanged();
}

const QFont& QtCanvas::currentFont() {
    if (!m_fontMade || !(m_madeFor == m_font)) {
        m_qfont = MakeFont(m_font);
        const QFontMetrics metrics(m_qfont);
        m_ascent = metrics.ascent();
        m_lineHeight = metrics.height();
        m_madeFor = m_font;
        m_fontMade = true;
    }
    return m_qfont;
}

void QtCanvas::writeText(int x, int y, const std::string& text) {
    QPainter& p = painter();
    p.setFont(currentFont());
    p.setPen(toQColor(m_text));
    // (x, y) is the top-left of the text; "\r\n" goes on below at the same x.
    int top = y;
    for (const QString& line : FromUtf8(text).split(QStringLiteral("\r\n"))) {
        p.drawText(QPoint(x, top + m_ascent), line);
        top += m_lineHeight;
    }
    markChanged();
}

void QtCanvas::drawLine(int x1, int y1, int x2, int y2) {
    QPainter& p = painter();
    p.setPen(toQColor(m_pen));
    p.drawLine(x1, y1, x2, y2);
    markChanged();
}

void QtCanvas::underlineText(int x, int y, const std::string& text, int from, int count) {
    const QString line = FromUtf8(text);
    from = std::clamp(from, 0, static_cast<int>(line.size()));
    count = std::clamp(count, 0, static_cast<int>(line.size()) - from);
    if (count == 0)
        return;
    QPainter& p = painter();
    const QFont font = currentFont();
    const QFontMetricsF metrics(font);
    const qreal left = x + metrics.horizontalAdvance(line.left(from));
    const qreal right = x + metrics.horizontalAdvance(line.left(from + count));
    // Below the baseline where the font puts its underline, at least a pixel
    // thick and clear of the glyphs, in the text's own colour so that it shows
    // on the see-through page too.
    const qreal thickness = std::max<qreal>(1.0, metrics.lineWidth());
    const qreal top = y + m_ascent + std::max<qreal>(1.0, metrics.underlinePos());
    p.fillRect(QRectF(left, top, right - left, thickness), toQColor(m_text));
    markChanged();
}

void QtCanvas::setTransparentKey(Colour key) {
    m_keyTransparent = true;
    m_keyRgb = qRgb(colourRed(key), colourGreen(key), colourBlue(key));
    update();
}

void QtCanvas::paintEvent(QPaintEvent* event) {
    finishPainting();
    QPainter p(this);
    if (!m_keyTransparent) {
        p.drawImage(0, 0, m_image);
        TraceStartPaint(m_generation);
        return;
    }
    // The key colour becomes alpha 0, everything else stays opaque; the pixels
    // replace what the window held, so the desktop shows through the holes.
    const QRect area = event->rect().intersected(m_image.rect());
    QImage shown(area.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < area.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(m_image.constScanLine(area.top() + y)) + area.left();
        auto* to = reinterpret_cast<QRgb*>(shown.scanLine(y));
        for (int x = 0; x < area.width(); ++x)
            to[x] = from[x] == m_keyRgb ? 0u : from[x] | 0xFF000000u;
    }
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(area.topLeft(), shown);
    TraceStartPaint(m_generation);
}

void QtCanvas::resizeEvent(QResizeEvent*) {
    if (m_image.size() == size())
        return;
    finishPainting();
    // Keep what was drawn; new area takes the background colour.
    QImage grown(size(), QImage::Format_RGB32);
    grown.fill(toQColor(m_back));
    QPainter p(&grown);
    p.drawImage(0, 0, m_image);
    p.end();
    m_image = grown;
    markChanged();
}

void QtCanvas::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        emit leftPressed(at.x(), at.y());
    else if (event->button() == Qt::RightButton)
        emit rightPressed(at.x(), at.y());
}

} // namespace tav
