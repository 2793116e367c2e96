#include "host/qt/widgets/ProgramIcon.h"

#include <QPainter>
#include <QPolygonF>
#include <vector>

namespace tav {
namespace {

struct Shape {
    enum Kind { RoundedRect, Polygon } kind;
    const char* colour;
    std::vector<QPointF> points; // a rectangle's corners, or the polygon's points
    qreal radius = 0;
};

// Coordinates on a 256 x 256 grid.
const std::vector<Shape>& shapes() {
    static const std::vector<Shape> table = {
        // the cover
        {Shape::RoundedRect, "#2f5d62", {{24, 16}, {232, 240}}, 28},
        // the page
        {Shape::RoundedRect, "#f4f1e8", {{52, 40}, {204, 216}}, 10},
        // lines of text
        {Shape::RoundedRect, "#5b6770", {{76, 84}, {150, 100}}, 4},
        {Shape::RoundedRect, "#5b6770", {{76, 120}, {180, 136}}, 4},
        {Shape::RoundedRect, "#5b6770", {{76, 156}, {180, 172}}, 4},
        {Shape::RoundedRect, "#5b6770", {{76, 192}, {140, 204}}, 4},
        // the bookmark ribbon over the page's top edge
        {Shape::Polygon, "#d9483b", {{158, 24}, {190, 24}, {190, 112}, {174, 96}, {158, 112}}},
    };
    return table;
}

} // namespace

QImage ProgramIconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);
    p.setPen(Qt::NoPen);
    for (const Shape& s : shapes()) {
        p.setBrush(QColor(QString::fromLatin1(s.colour)));
        if (s.kind == Shape::RoundedRect)
            p.drawRoundedRect(QRectF(s.points[0], s.points[1]), s.radius, s.radius);
        else
            p.drawPolygon(QPolygonF(QList<QPointF>(s.points.begin(), s.points.end())));
    }
    return image;
}

QIcon ProgramIcon() {
    QIcon drawn;
    // The tray's and the window list's usual sizes, and twice them for
    // screens of ratio 2, each drawn for its own pixels.
    for (int size : {16, 22, 24, 32, 44, 48, 64, 96, 128, 256})
        drawn.addPixmap(QPixmap::fromImage(ProgramIconImage(size)));
    // An installed package's icon, which the desktop shows for the menu entry,
    // is the window's and the tray's too (a theme may have one of its own).
    return QIcon::fromTheme(QStringLiteral("tavrelo"), drawn);
}

QString ProgramIconSvg() {
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                                 "viewBox=\"0 0 256 256\">\n");
    for (const Shape& s : shapes()) {
        const QString fill = QString::fromLatin1(s.colour);
        if (s.kind == Shape::RoundedRect) {
            const QRectF r(s.points[0], s.points[1]);
            svg += QStringLiteral(
                       "  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"%6\"/>\n")
                       .arg(r.x())
                       .arg(r.y())
                       .arg(r.width())
                       .arg(r.height())
                       .arg(s.radius)
                       .arg(fill);
        } else {
            QStringList points;
            for (const QPointF& pt : s.points)
                points << QStringLiteral("%1,%2").arg(pt.x()).arg(pt.y());
            svg += QStringLiteral("  <polygon points=\"%1\" fill=\"%2\"/>\n")
                       .arg(points.join(QLatin1Char(' ')), fill);
        }
    }
    svg += QStringLiteral("</svg>\n");
    return svg;
}

} // namespace tav
