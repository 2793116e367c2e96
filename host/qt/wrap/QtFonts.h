#pragma once

#include "host/api/HostTypes.h"

#include <QFont>
#include <string>

namespace tav {

// Maps the face names the settings use ("宋体", "微软雅黑", "Arial", ...) to
// families installed on Linux. Call once after the QGuiApplication exists.
void InstallFontSubstitutions();

// points * 96 / 72, rounded to the nearest pixel: 9 pt -> 12 px, 10 pt -> 13 px;
// at least 1 px, at most 267 px (200 pt).
int PointsToPixels(int points);

// The font the program draws and wraps text with. Faces arrive as UTF-8. The
// wrapping boxes and the canvas must both use this function unchanged: the
// boxes measure lines with these exact options (pixel size, no kerning, no
// shaping of scripts that do not need it, vertical-only hinting so advances do
// not depend on the display's hinting settings), and a line fits the canvas
// only when it is drawn with the font it was measured with. Draw a line with
// one QPainter::drawText call so nothing re-positions its glyphs.
QFont MakeFont(const std::string& face, int points, bool bold = false, bool italic = false,
               bool underline = false, bool strikeout = false);
// The same for a canvas font description; its angle is left to the painter.
QFont MakeFont(const FontDesc& desc);

} // namespace tav
