// The reader's executable: a Qt application around the program's logic.
#include "app/Program.h"
#include "host/files/NativePath.h"
#include "host/files/RunDirectory.h"
#include "host/qt/QtHost.h"
#include "host/qt/wrap/QtFonts.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The window class (WM_CLASS) the desktop and the boss key know the reader by.
    QApplication::setApplicationName(QStringLiteral("Tavrelo"));
    tav::InstallFontSubstitutions();

    // The arguments Qt left (it takes its own out of argv), from their bytes:
    // a book whose name is in GBK bytes keeps its name.
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(tav::GbkPathFromNative(argv[i]));

    tav::QtHost host(tav::RunDirectory());
    return tav::RunProgram(host, arguments);
}
