// The reader's executable: a Qt application around the program's logic.
#include "app/Program.h"
#include "host/files/RunDirectory.h"
#include "host/qt/QtHost.h"
#include "host/qt/QtText.h"
#include "host/qt/wrap/QtFonts.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The window class (WM_CLASS) the desktop and the boss key know the reader by.
    QApplication::setApplicationName(QStringLiteral("Tavrelo"));
    tav::InstallFontSubstitutions();

    std::vector<std::string> arguments;
    const QStringList qtArguments = QApplication::arguments();
    for (qsizetype i = 1; i < qtArguments.size(); ++i)
        arguments.push_back(tav::ToGbk(qtArguments[i]));

    tav::QtHost host(tav::RunDirectory());
    return tav::RunProgram(host, arguments);
}
