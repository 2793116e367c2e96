#pragma once

#include "host/api/HostTypes.h"

#include <QWidget>

namespace tav {

// What shows of a window tucked away at the screen edge: a bar in the text's
// colour over the strip, so the strip can be seen over any desktop. On the
// see-through page the strip's own pixels are mostly the key colour and would
// show nothing. It is a child of the page (so the window's shape keeps it
// whole) and lets the pointer through to the page.
class StripBar final : public QWidget {
public:
    explicit StripBar(QWidget* page);

    // Covers this rectangle of the page (the part of it on the screen) in
    // colour; translucent where a compositing manager shows the window's
    // alpha channel, so the desktop still shows through.
    void cover(const QRect& shown, Colour colour, bool translucent);
    void uncover() { hide(); }

    // The bar's colour as drawn, alpha included (for tests).
    QColor drawnColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Colour m_colour = 0;
    bool m_translucent = false;
};

} // namespace tav
