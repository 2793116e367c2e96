// tavrelo-icon DIR: writes the program's icon as a hicolor icon theme tree
// under DIR (16, 32, 64 and 256 pixel PNGs and the scalable SVG), as the
// desktop entry uses it. dist/icons holds its output.
#include "host/qt/widgets/ProgramIcon.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavrelo-icon DIR\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (int size : {16, 32, 64, 256}) {
        const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(root).arg(size);
        if (!QDir().mkpath(dir) || !tav::ProgramIconImage(size).save(dir + QStringLiteral("/tavrelo.png")))
            return 1;
    }
    const QString scalable = root + QStringLiteral("/hicolor/scalable/apps");
    QFile svg(scalable + QStringLiteral("/tavrelo.svg"));
    if (!QDir().mkpath(scalable) || !svg.open(QIODevice::WriteOnly))
        return 1;
    svg.write(tav::ProgramIconSvg().toUtf8());
    return 0;
}
