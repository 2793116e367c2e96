/*
 * Records each move of the main window and shifts its rectangle, keeping the size.
 */
#include "host/fake/FakeWindowEffects.h"

namespace tav {

void FakeWindowEffects::moveWindow(Control window, int left, int top) {
    if (window != Control::MainWindow)
        return;
    m_moves.push_back({left, top});
    m_rect = {left, top, left + m_rect.width(), top + m_rect.height()};
}

} // namespace tav
