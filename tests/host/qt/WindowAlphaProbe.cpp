// The window effects of the Qt host on a real X server: window_alpha_probe
// ALPHA shows the main window at 50,50 with a page of the key colour 0x40000
// and a solid block of the dark page colour at x 50..349, y 100..199, keyed
// out at the given alpha (0..255).
#include "host/qt/widgets/MainWindow.h"
#include "host/qt/widgets/QtHost.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    tav::QtHost host("/tmp");
    tav::Canvas& canvas = host.canvas();
    canvas.setBackColour(0x40000);
    canvas.clear();
    canvas.setPenColour(0x363530);
    for (int y = 100; y < 200; ++y)
        canvas.drawLine(50, y, 350, y);
    host.windowEffects().applyColourKey(0x40000, std::atoi(argv[1]));
    host.mainWindow()->show();
    return QApplication::exec();
}
