#include "host/qt/widgets/QtCanvas.h"

#include "host/qt/common/DevicePixels.h"
#include "host/qt/common/QtText.h"
#include "host/qt/common/StartTrace.h"
#include "host/qt/widgets/PageAlpha.h"
#include "host/qt/wrap/QtFonts.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QtMath>

#include <algorithm>

namespace tav {

namespace {

// Strokes kept for drawing the page again at another ratio; a page takes a
// few dozen. A program that never clears stops being recorded.
constexpr std::size_t kMaxStrokes = 100000;

QRgb toRgb(Colour c) {
    return qRgb(colourRed(c), colourGreen(c), colourBlue(c));
}

// An image of a logical size at a ratio: device pixels enough to cover it.
QImage imageAt(QSize logical, qreal ratio, QRgb fill) {
    QImage image(DeviceSize(logical, ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(fill);
    return image;
}

} // namespace

QtCanvas::QtCanvas(QWidget* parent) : QWidget(parent) {
    // Until the program sets a font, the canvas writes in 9-point 宋体; the
    // welcome page keeps this face for its title and guide on a first start.
    m_font.face = "宋体";
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_image = imageAt(QSize(400, 500), screenRatio(), toRgb(m_back));
}

qreal QtCanvas::screenRatio() const {
    return UsableRatio(devicePixelRatio());
}

QPainter& QtCanvas::painter() {
    // Drawing that is not a stroke cannot be drawn again at another ratio:
    // the image is scaled then.
    if (!m_inStroke)
        m_strokesComplete = false;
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

void QtCanvas::draw(const Stroke& stroke) {
    const QScopedValueRollback inStroke(m_inStroke, true);
    if (m_strokesComplete) {
        if (m_strokes.size() < kMaxStrokes)
            m_strokes.push_back(stroke);
        else
            m_strokesComplete = false;
    }
    if (stroke.kind == Stroke::Fill) {
        if (stroke.area.isNull()) {
            finishPainting();
            m_image.fill(stroke.colour);
        } else {
            painter().fillRect(stroke.area, QColor::fromRgb(stroke.colour));
        }
        return;
    }
    QPainter& p = painter();
    p.setPen(QColor::fromRgb(stroke.colour));
    if (stroke.kind == Stroke::Line) {
        p.drawLine(stroke.from, stroke.to);
        return;
    }
    p.setFont(fontFor(stroke.font));
    // (x, y) is the top-left of the text; "\r\n" goes on below at the same x.
    int top = stroke.from.y();
    for (const QString& line : stroke.text.split(QStringLiteral("\r\n"))) {
        p.drawText(QPoint(stroke.from.x(), top + m_ascent), line);
        top += m_lineHeight;
    }
}

void QtCanvas::clear() {
    m_strokes.clear();
    m_strokesComplete = true;
    draw({Stroke::Fill, toRgb(m_back), {}, {}, {}, {}, {}});
    markChanged();
}

const QFont& QtCanvas::fontFor(const FontDesc& font) {
    if (!m_fontMade || !(m_madeFor == font)) {
        m_qfont = MakeFont(font);
        const QFontMetrics metrics(m_qfont);
        m_ascent = metrics.ascent();
        m_lineHeight = metrics.height();
        m_madeFor = font;
        m_fontMade = true;
    }
    return m_qfont;
}

void QtCanvas::writeText(int x, int y, const std::string& text) {
    syncRatio();
    draw({Stroke::Text, toRgb(m_text), {}, QPoint(x, y), {}, FromUtf8(text), m_font});
    markChanged();
}

void QtCanvas::drawLine(int x1, int y1, int x2, int y2) {
    syncRatio();
    draw({Stroke::Line, toRgb(m_pen), {}, QPoint(x1, y1), QPoint(x2, y2), {}, {}});
    markChanged();
}

void QtCanvas::underlineText(int x, int y, const std::string& text, int from, int count) {
    syncRatio();
    const QString line = FromUtf8(text);
    from = std::clamp(from, 0, static_cast<int>(line.size()));
    count = std::clamp(count, 0, static_cast<int>(line.size()) - from);
    if (count == 0)
        return;
    const QFontMetricsF metrics(fontFor(m_font));
    const qreal left = x + metrics.horizontalAdvance(line.left(from));
    const qreal right = x + metrics.horizontalAdvance(line.left(from + count));
    // Below the baseline where the font puts its underline, at least a pixel
    // thick and clear of the glyphs, in the text's own colour so that it shows
    // on the see-through page too. A stroke of its own, so that a new ratio
    // draws it again.
    const int thickness = std::max(1, qRound(metrics.lineWidth()));
    const int top = y + m_ascent + std::max(1, qRound(metrics.underlinePos()));
    const QRect area(QPoint(qFloor(left), top), QPoint(qCeil(right) - 1, top + thickness - 1));
    draw({Stroke::Fill, toRgb(m_text), area, {}, {}, {}, {}});
    markChanged();
}

void QtCanvas::setTransparentKey(Colour key) {
    m_keyTransparent = true;
    m_keyRgb = toRgb(key);
    update();
}

void QtCanvas::syncRatio() {
    const qreal ratio = screenRatio();
    if (ratio == m_image.devicePixelRatio())
        return;
    finishPainting();
    const QImage old = m_image;
    if (m_strokesComplete && !m_strokes.empty()) {
        // The page drawn again, crisp at the new ratio.
        const std::vector<Stroke> strokes = std::move(m_strokes);
        m_strokes.clear();
        m_image = imageAt(size(), ratio, toRgb(m_back));
        for (const Stroke& s : strokes)
            draw(s);
        finishPainting();
    } else {
        m_image = imageAt(size(), ratio, toRgb(m_back));
        QPainter p(&m_image);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QPointF(0, 0), old);
    }
    markChanged();
    emit ratioChanged(ratio);
}

bool QtCanvas::event(QEvent* event) {
    // Moved to another screen: the ratio may be another one.
    if (event->type() == QEvent::ScreenChangeInternal)
        syncRatio();
    return QWidget::event(event);
}

void QtCanvas::setTint(Colour back, int alpha) {
    m_tintRgb = qRgb(colourRed(back), colourGreen(back), colourBlue(back));
    m_tintAlpha = alpha;
    update();
}

void QtCanvas::paintEvent(QPaintEvent* event) {
    syncRatio();
    finishPainting();
    QPainter p(this);
    if (!m_keyTransparent) {
        p.drawImage(QPointF(0, 0), m_image);
        TraceStartPaint(m_generation);
        return;
    }
    // The key colour becomes alpha 0 (the tinted page's background its
    // alpha), everything else stays opaque; the pixels replace what the window
    // held, so the desktop shows through the holes. The image's device pixels
    // go to the window's one for one.
    const qreal ratio = m_image.devicePixelRatio();
    const QRect area = DeviceRect(event->rect(), ratio).intersected(m_image.rect());
    QImage shown = PagePixelsWithAlpha(m_image, area, m_keyRgb, m_tintRgb, m_tintAlpha);
    shown.setDevicePixelRatio(ratio);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPointF(area.topLeft()) / ratio, shown);
    TraceStartPaint(m_generation);
}

void QtCanvas::resizeEvent(QResizeEvent*) {
    const qreal ratio = screenRatio();
    if (m_image.size() == DeviceSize(size(), ratio) && m_image.devicePixelRatio() == ratio)
        return;
    finishPainting();
    // Keep what was drawn; new area takes the background colour.
    const QImage old = m_image;
    m_image = imageAt(size(), old.devicePixelRatio(), toRgb(m_back));
    QPainter p(&m_image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPointF(0, 0), old);
    p.end();
    const QSize before = old.deviceIndependentSize().toSize();
    if (m_strokesComplete) {
        // Drawing the strokes again must give the same picture.
        const QRgb fill = toRgb(m_back);
        if (size().width() > before.width())
            m_strokes.push_back({Stroke::Fill,
                                 fill,
                                 QRect(before.width(), 0, size().width() - before.width(), size().height()),
                                 {},
                                 {},
                                 {},
                                 {}});
        if (size().height() > before.height())
            m_strokes.push_back({Stroke::Fill,
                                 fill,
                                 QRect(0, before.height(), size().width(), size().height() - before.height()),
                                 {},
                                 {},
                                 {},
                                 {}});
    }
    syncRatio();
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
