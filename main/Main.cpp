// The reader's executable: a Qt application around the program's logic. Started
// under the name "up" it is the updater instead (the reader writes that copy
// of itself when the user takes an update).
#include "app/CommandLine.h"
#include "app/Program.h"
#include "host/files/NativePath.h"
#include "host/files/RunDirectory.h"
#include "host/qt/updater/QtUpdaterHost.h"
#include "host/qt/widgets/QtHost.h"
#include "host/qt/wrap/QtFonts.h"
#include "update/UpdateFiles.h"
#include "update/UpdateKey.h"
#include "update/Updater.h"

#include <QApplication>
#include <QFileInfo>

namespace {

int runUpdater(const std::vector<std::string>& arguments) {
    QApplication::setApplicationName(QStringLiteral("TavreloUpdater"));
    tav::QtUpdaterHost host;
    tav::Updater updater(host, tav::UpdatePublicKey());
    host.setEventSink(&updater);
    if (!updater.Start(arguments))
        return 0;
    return host.run();
}

} // namespace

int main(int argc, char** argv) {
    // --help, --version and the commands for a running reader need no display.
    if (const std::optional<int> code = tav::RunCommandLine(argc, argv))
        return *code;
    QApplication application(argc, argv);
    // The arguments Qt left (it takes its own out of argv), from their bytes:
    // a book whose name is in GBK bytes keeps its name (PathFromNative).
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(tav::PathFromNative(argv[i]));

    if (QFileInfo(QApplication::applicationFilePath()).fileName() == QLatin1String(tav::kUpdaterFile))
        return runUpdater(arguments);

    // What Qt left of the command line: the book to open, or an unknown option.
    const std::optional<std::string> book = tav::StartBook(argc, argv);
    if (!book)
        return tav::kUsageExitCode;
    // The window class (WM_CLASS) the desktop and the boss key know the reader by.
    QApplication::setApplicationName(QStringLiteral("Tavrelo"));
    tav::InstallFontSubstitutions();
    tav::QtHost host(tav::RunDirectory());
    return tav::RunProgram(host, *book);
}
