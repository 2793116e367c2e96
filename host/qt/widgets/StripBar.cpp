#include "host/qt/widgets/StripBar.h"

#include <QPainter>

namespace tav {
namespace {

// Half the strip's colour over the desktop: seen over any background, and no
// wall across the screen edge.
constexpr int kTranslucentAlpha = 128;

} // namespace

StripBar::StripBar(QWidget* page) : QWidget(page) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void StripBar::cover(const QRect& shown, Colour colour, bool translucent) {
    if (colour != m_colour || translucent != m_translucent)
        update();
    m_colour = colour;
    m_translucent = translucent;
    setGeometry(shown);
    raise();
    show();
}

QColor StripBar::drawnColour() const {
    return QColor(colourRed(m_colour), colourGreen(m_colour), colourBlue(m_colour),
                  m_translucent ? kTranslucentAlpha : 255);
}

void StripBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Replaces what the page drew below it rather than blending with it: the
    // page's key-coloured pixels are transparent to a compositing manager.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), drawnColour());
}

} // namespace tav
