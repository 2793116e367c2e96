#pragma once

namespace tav {

// Display lines that fit on a canvas of the given height. The status line takes
// 32 pixels when it is shown and the window is taller than 120 pixels. The line
// pitch is points * 96 / 72 * pitchFactor (1.6 at start-up and after page
// adjustment). 0 when the font size is not positive.
int ComputeLinesPerPage(int canvasHeight, int windowHeight, int fontSize, bool showTitleBar,
                        double pitchFactor = 1.6);

} // namespace tav
