// The window effects of the Qt host on a real X server: window_alpha_probe
// ALPHA shows the main window at 50,50 with a page of the key colour 0x40000
// and a solid block of the dark page colour at x 50..349, y 100..199, keyed
// out at the given alpha (0..255). window_alpha_probe ALPHA TINT makes the
// block the tinted page's background at TINT, with a solid block of the dark
// page's text colour at x 50..349, y 250..299.
#include "host/qt/widgets/MainWindow.h"
#include "host/qt/widgets/QtHost.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2 && argc != 3)
        return 2;
    tav::QtHost host("/tmp");
    tav::Canvas& canvas = host.canvas();
    canvas.setBackColour(0x40000);
    canvas.clear();
    canvas.setPenColour(0x363530);
    for (int y = 100; y < 200; ++y)
        canvas.drawLine(50, y, 350, y);
    canvas.setPenColour(0xECECEA);
    for (int y = 250; y < 300 && argc == 3; ++y)
        canvas.drawLine(50, y, 350, y);
    host.windowEffects().applyColourKey(0x40000, std::atoi(argv[1]));
    if (argc == 3)
        host.windowEffects().setBackgroundAlpha(0x363530, std::atoi(argv[2]));
    host.mainWindow()->show();
    return QApplication::exec();
}
