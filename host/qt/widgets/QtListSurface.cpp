#include "host/qt/widgets/QtListSurface.h"

#include "host/qt/common/DevicePixels.h"
#include "host/qt/common/QtText.h"
#include "host/qt/wrap/QtFonts.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace tav {

namespace {

// The page behind the panel is a transparent colour key, so the surface has an
// opaque background of its own, dark enough for the yellow and light-grey rows.
const QColor kBackground(48, 48, 48);
// An object made before the template had a picture is as large as the template.
constexpr QSize kTemplateSize(24, 24);
// One notch of a mouse wheel.
constexpr int kWheelNotch = 120;
// Rows kept for writing them again at another ratio; a panel shows a few dozen.
constexpr std::size_t kMaxRows = 4096;

QColor toQColor(Colour c) {
    return QColor(colourRed(c), colourGreen(c), colourBlue(c));
}

// A background of a logical size, in device pixels at a ratio.
QImage backgroundImage(QSize logical, qreal ratio) {
    QImage image(DeviceSize(logical, ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(kBackground);
    return image;
}

QImage toImage(const Picture& picture) {
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const Colour c = picture.at(x, y);
            image.setPixel(x, y, qRgb(colourRed(c), colourGreen(c), colourBlue(c)));
        }
    return image;
}

} // namespace

QtListSurface::QtListSurface(QWidget* canvas)
    : QWidget(canvas), m_bar(new QScrollBar(Qt::Vertical, canvas)), m_font(MakeFont("宋体", 9)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setGeometry(6, 20, 200, 450);
    m_image = backgroundImage(size(), UsableRatio(devicePixelRatio()));
    hide();

    m_bar->setGeometry(205, 20, 16, 450);
    m_bar->setRange(0, 0);
    m_bar->hide();
    connect(m_bar, &QScrollBar::valueChanged, this, &QtListSurface::barChanged);
}

void QtListSurface::clear() {
    syncRatio();
    m_rows.clear();
    m_image.fill(kBackground);
    update();
}

void QtListSurface::writeText(int x, int y, const std::string& text) {
    syncRatio();
    // A panel of rows written over and over without a clear keeps the last ones.
    if (m_rows.size() >= kMaxRows)
        m_rows.erase(m_rows.begin(), m_rows.begin() + kMaxRows / 2);
    m_rows.push_back({QPoint(x, y), FromUtf8(text), m_text, m_angle});
    drawRow(m_rows.back());
    update();
}

void QtListSurface::drawRow(const Row& row) {
    QPainter p(&m_image);
    p.setFont(m_font);
    p.setPen(toQColor(row.colour));
    // (x, y) is the top-left of the text before it is turned; the angle counts
    // counter-clockwise, and the painter turns clockwise on a y-down image.
    p.translate(row.at);
    p.rotate(-row.angle / 10.0);
    const QFontMetrics metrics(m_font);
    int top = 0;
    for (const QString& line : row.text.split(QStringLiteral("\r\n"))) {
        p.drawText(QPoint(0, top + metrics.ascent()), line);
        top += metrics.height();
    }
}

void QtListSurface::syncRatio() {
    const qreal ratio = UsableRatio(devicePixelRatio());
    if (ratio == m_image.devicePixelRatio())
        return;
    m_image = backgroundImage(size(), ratio);
    for (const Row& row : m_rows)
        drawRow(row);
    update();
}

bool QtListSurface::event(QEvent* event) {
    if (event->type() == QEvent::ScreenChangeInternal)
        syncRatio();
    return QWidget::event(event);
}

void QtListSurface::setTemplatePicture(const Picture& picture, int transparencyPercent) {
    m_templatePicture = toImage(picture);
    m_templateOpacity = (100 - std::clamp(transparencyPercent, 0, 100)) / 100.0;
}

int QtListSurface::createObject(int x, int y) {
    const int id = m_nextId++;
    m_objects[id] = {QPoint(x, y), m_templatePicture, m_templateOpacity, true};
    update();
    return id;
}

void QtListSurface::moveObject(int id, int x, int y) {
    if (auto it = m_objects.find(id); it != m_objects.end()) {
        it->second.at = QPoint(x, y);
        update();
    }
}

void QtListSurface::showObject(int id, bool visible) {
    if (auto it = m_objects.find(id); it != m_objects.end()) {
        it->second.visible = visible;
        update();
    }
}

int QtListSurface::barPosition() const {
    return m_bar->value();
}

void QtListSurface::setBarPosition(int position) {
    // The bar keeps its value within its range and reports each change.
    m_bar->setValue(position);
}

void QtListSurface::setBarMaximum(int maximum) {
    // Fewer rows than fit give a negative maximum; the bar then stays at 0.
    m_maximum = maximum;
    m_bar->setRange(0, std::max(0, maximum));
}

void QtListSurface::redrawBar() {
    m_bar->update();
}

void QtListSurface::destroyObjects() {
    for (const auto& [id, object] : m_objects)
        emit objectDestroyed(id);
    m_objects.clear();
    update();
}

QImage QtListSurface::composed() const {
    QImage image = m_image.copy();
    QPainter p(&image);
    paintObjects(p);
    return image;
}

void QtListSurface::paintObjects(QPainter& p) const {
    for (const auto& [id, object] : m_objects) {
        if (!object.visible || object.picture.isNull())
            continue;
        p.setOpacity(object.opacity);
        p.drawImage(object.at, object.picture);
    }
    p.setOpacity(1.0);
}

int QtListSurface::objectAt(QPoint point) const {
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it) {
        const Object& object = it->second;
        const QSize size = object.picture.isNull() ? kTemplateSize : object.picture.size();
        if (object.visible && QRect(object.at, size).contains(point))
            return it->first;
    }
    return 0;
}

void QtListSurface::paintEvent(QPaintEvent*) {
    syncRatio();
    QPainter p(this);
    p.drawImage(QPointF(0, 0), m_image);
    paintObjects(p);
}

void QtListSurface::resizeEvent(QResizeEvent*) {
    const qreal ratio = m_image.devicePixelRatio();
    if (m_image.size() == DeviceSize(size(), ratio))
        return;
    // Keep what was drawn; new area takes the background.
    QImage grown = backgroundImage(size(), ratio);
    QPainter p(&grown);
    p.drawImage(QPointF(0, 0), m_image);
    p.end();
    m_image = grown;
    syncRatio();
}

void QtListSurface::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    emit mouseMoved(at.x(), at.y());
}

void QtListSurface::mousePressEvent(QMouseEvent* event) {
    // Presses stay here: on the page behind they would turn it.
    event->accept();
    if (event->button() != Qt::RightButton)
        return;
    if (const int id = objectAt(event->position().toPoint()))
        emit objectRightPressed(id);
}

void QtListSurface::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void QtListSurface::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    if (const int id = objectAt(event->position().toPoint()))
        emit objectDoubleClicked(id);
}

void QtListSurface::wheelEvent(QWheelEvent* event) {
    event->accept();
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    // Fine-grained wheels send parts of a notch; each still counts as one step.
    const int notches = delta / kWheelNotch;
    emit wheelTurned(delta > 0 ? std::max(1, notches) : std::min(-1, notches));
}

} // namespace tav
