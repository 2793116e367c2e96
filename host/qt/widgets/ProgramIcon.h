#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace tav {

// The program's icon, a page with a bookmark ribbon, drawn from one table of
// shapes on a 256-unit grid: as images of any size, as the icon of the window
// and the tray (16, 32, 64 and 256 pixels), and as SVG for the desktop entry.
// The window and the tray take the icon theme's "tavrelo" where one is
// installed, the drawn icon otherwise.
QImage ProgramIconImage(int size);
QIcon ProgramIcon();
QString ProgramIconSvg();

} // namespace tav
