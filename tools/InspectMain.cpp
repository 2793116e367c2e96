// tavrelo-inspect: loads a book the way the reader does (same reading,
// encoding, wrapping and chapter code, with the real text boxes on Qt's
// offscreen platform) and prints what the reader would show.
//
//   tavrelo-inspect [--width W] [--height H] [--font-size S] [--font NAME]
//                   [--no-title-bar] [--raw] COMMAND FILE [ARG]
//
//   info FILE        chunks N, lines N, lines_per_page N, pages N, utf8 yes|no
//   page FILE N      the display lines of page N, one a line
//   chapters FILE    the chapter titles, one a line
//   find FILE TEXT   the page of the first occurrence of TEXT, 0 when absent
//   zip-list FILE    one line per archive entry: directory, name, sizes, CRC, is-file
//
// Texts print as UTF-8; --raw keeps chapter titles' line-end CR. Exit code 0
// on success, 1 when the book cannot be loaded or the page does not exist,
// 2 on a usage error.

#include "book/FindPage.h"
#include "book/LoadBook.h"
#include "book/PrepareBookText.h"
#include "book/zip/ZipListing.h"
#include "host/files/NativePath.h"
#include "host/qt/wrap/QtFonts.h"
#include "host/text/TextOps.h"
#include "pages/FontSize.h"
#include "pages/LinesPerPage.h"
#include "pages/PagePainter.h"
#include "reader/ChapterList.h"
#include "state/App.h"
#include "tools/ToolHost.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using tav::App;

// The signal that asked the tool to stop, noticed between the steps of a load.
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void rememberStopSignal(int signal) {
    g_stopSignal = signal;
}

struct Options {
    int width = 400;
    int height = 500;
    int fontSize = 10;
    std::string font = "宋体"; // UTF-8, as given on the command line
    bool titleBar = true;
    bool raw = false;
    std::vector<std::string> arguments; // command, file, argument
};

int usage() {
    std::fputs("usage: tavrelo-inspect [--width W] [--height H] [--font-size S] [--font NAME]\n"
               "                       [--no-title-bar] [--raw] COMMAND FILE [ARG]\n"
               "commands: info FILE | page FILE N | chapters FILE | find FILE TEXT | zip-list FILE\n",
               stderr);
    return 2;
}

bool parseNumber(const char* text, int& out) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text || *end != '\0')
        return false;
    out = static_cast<int>(n);
    return true;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(a, "--width") && hasValue) {
            if (!parseNumber(argv[++i], o.width))
                return false;
        } else if (!std::strcmp(a, "--height") && hasValue) {
            if (!parseNumber(argv[++i], o.height))
                return false;
        } else if (!std::strcmp(a, "--font-size") && hasValue) {
            if (!parseNumber(argv[++i], o.fontSize))
                return false;
        } else if (!std::strcmp(a, "--font") && hasValue) {
            o.font = argv[++i];
        } else if (!std::strcmp(a, "--no-title-bar")) {
            o.titleBar = false;
        } else if (!std::strcmp(a, "--raw")) {
            o.raw = true;
        } else if (!std::strncmp(a, "--", 2) && o.arguments.empty()) {
            return false;
        } else {
            o.arguments.emplace_back(a);
        }
    }
    if (o.arguments.empty())
        return false;
    const std::string& command = o.arguments[0];
    const bool oneFile = command == "info" || command == "chapters" || command == "zip-list";
    return (oneFile || command == "page" || command == "find") && o.arguments.size() == (oneFile ? 2u : 3u);
}

void printText(const Options&, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

int inspect(App& app, const Options& o) {
    tav::AppState& s = app.state;
    const std::string& command = o.arguments[0];
    if (command == "info") {
        std::printf("chunks %zu\nlines %d\nlines_per_page %d\npages %d\nencoding %s\n", s.ChunkBoxes.size(),
                    s.TotalLines, s.LinesPerPage, s.PageCount, tav::EncodingName(s.BookEncoding));
        return 0;
    }
    if (command == "page") {
        int n = 0;
        if (!parseNumber(o.arguments[2].c_str(), n) || n < 1 || n > s.PageCount)
            return 1;
        for (const std::string& line : tav::SplitText(tav::ComposePage(app, n), tav::kPageLineSeparator))
            printText(o, line);
        return 0;
    }
    if (command == "chapters") {
        tav::DetectChapters(app);
        for (std::string title : s.ChapterTitles) {
            // A heading of a CR LF book ends in its CR; only the program's own
            // bytes keep it.
            if (!o.raw && title.ends_with('\r'))
                title.pop_back();
            printText(o, title);
        }
        return 0;
    }
    std::printf("%d\n", tav::FindPageOfText(app, o.arguments[2]));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    Options o;
    if (!parse(argc, argv, o))
        return usage();
    if (o.arguments[0] == "zip-list") {
        const auto lines = tav::DescribeZipEntries(tav::PathFromNative(o.arguments[1]));
        if (!lines)
            return 1;
        for (const std::string& line : *lines)
            printText(o, line);
        return 0;
    }
    tav::InstallFontSubstitutions();

    // Settings and history are never read or written, and an EPUB book is
    // unpacked into a directory of the tool's own, removed at the end.
    QTemporaryDir runDirectory;
    if (!runDirectory.isValid())
        return 1;
    tav::ToolHost host(tav::PathFromNative(runDirectory.path().toStdString()));
    // Interrupted (Ctrl+C, kill), the tool still removes its directory: it
    // stops at the next step of the load and ends by the same signal.
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, rememberStopSignal);
    host.onPendingEvents([&runDirectory] {
        if (const int signal = g_stopSignal) {
            runDirectory.remove();
            std::signal(signal, SIG_DFL);
            std::raise(signal);
        }
    });
    App app(host);
    tav::AppState& s = app.state;
    s.WindowWidth = o.width;
    s.WindowHeight = o.height;
    s.FontSize = tav::UsableFontSize(o.fontSize);
    s.FontName = o.font;
    s.ShowTitleBar = o.titleBar;
    s.LinesPerPage = tav::ComputeLinesPerPage(o.height, o.height, s.FontSize, o.titleBar);
    for (tav::Control c : {tav::Control::MainWindow, tav::Control::Canvas}) {
        host.setControlWidth(c, o.width);
        host.setControlHeight(c, o.height);
    }

    s.BookPath = tav::PathFromNative(o.arguments[1]);
    tav::PrepareBookText(app);
    if (!tav::LoadBook(app, s.BookPath)) {
        std::fputs("载入TXT失败！\n", stderr);
        return 1;
    }
    const int code = inspect(app, o);
    std::fflush(stdout);
    return code;
}
