#include "host/qt/common/DevicePixels.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QtMath>
#include <cmath>

namespace tav {
namespace {

// Ratios past these are not a screen's.
constexpr qreal kMinRatio = 0.25;
constexpr qreal kMaxRatio = 16;

// A screen's size in device pixels, as Qt scales its logical one.
QSize nativeSize(QSize logical, qreal ratio) {
    return QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio));
}

struct Scale {
    QPoint origin;
    qreal ratio = 1;
};

Scale scaleAt(QPoint device, const QWindow* window) {
    const auto scaleOf = [](const QScreen* s) {
        return Scale{s->geometry().topLeft(), UsableRatio(s->devicePixelRatio())};
    };
    for (const QScreen* s : QGuiApplication::screens()) {
        const Scale scale = scaleOf(s);
        if (QRect(scale.origin, nativeSize(s->geometry().size(), scale.ratio)).contains(device))
            return scale;
    }
    if (window && window->screen())
        return scaleOf(window->screen());
    if (const QScreen* s = QGuiApplication::primaryScreen())
        return scaleOf(s);
    return {};
}

} // namespace

qreal UsableRatio(qreal ratio) {
    return std::isfinite(ratio) && ratio >= kMinRatio && ratio <= kMaxRatio ? ratio : 1.0;
}

QSize DeviceSize(QSize logical, qreal ratio) {
    return QSize(qCeil(logical.width() * ratio - 1e-6), qCeil(logical.height() * ratio - 1e-6));
}

QRect DeviceRect(const QRect& logical, qreal ratio) {
    const int left = qFloor(logical.left() * ratio + 1e-6);
    const int top = qFloor(logical.top() * ratio + 1e-6);
    const int right = qCeil((logical.left() + logical.width()) * ratio - 1e-6);
    const int bottom = qCeil((logical.top() + logical.height()) * ratio - 1e-6);
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QPoint LogicalFromDevice(QPoint device, const QWindow* window) {
    const Scale s = scaleAt(device, window);
    const QPointF inside = QPointF(device - s.origin) / s.ratio;
    return s.origin + QPoint(qRound(inside.x()), qRound(inside.y()));
}

QRect LogicalFromDevice(const QRect& device, const QWindow* window) {
    const Scale s = scaleAt(device.topLeft(), window);
    const QPointF inside = QPointF(device.topLeft() - s.origin) / s.ratio;
    return QRect(s.origin + QPoint(qRound(inside.x()), qRound(inside.y())),
                 QSize(qRound(device.width() / s.ratio), qRound(device.height() / s.ratio)));
}

} // namespace tav
