/*
 * Divides the usable canvas height by the line pitch, dropping any partial line.
 */
#include "pages/LinesPerPage.h"

namespace tav {

int ComputeLinesPerPage(int canvasHeight, int windowHeight, int fontSize, bool showTitleBar,
                        double pitchFactor) {
    const double pitch = fontSize * 96.0 / 72.0 * pitchFactor;
    if (pitch <= 0)
        return 0;
    const double usable = (windowHeight > 120 && showTitleBar) ? canvasHeight - 32 : canvasHeight;
    // 10 points give a pitch of 21.33; 600 - 32 = 568 pixels hold 26 lines.
    return static_cast<int>(usable / pitch);
}

} // namespace tav
