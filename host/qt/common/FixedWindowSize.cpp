#include "host/qt/common/FixedWindowSize.h"

#include <QWidget>

namespace tav {

void SetFixedWindowGeometry(QWidget& window, const QRect& geometry) {
    // The old limits would hold the new size to the old one.
    if (window.minimumSize() != geometry.size() || window.maximumSize() != geometry.size()) {
        window.setMinimumSize(0, 0);
        window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    window.setGeometry(geometry);
    window.setFixedSize(geometry.size());
}

void SetFixedWindowSize(QWidget& window, QSize size) {
    SetFixedWindowGeometry(window, QRect(window.pos(), size));
}

} // namespace tav
