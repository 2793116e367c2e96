// tavrelo-bench-effects: what the see-through page costs a page turn. A page
// turn there is ShowPage followed by the new window shape (the mask of the
// page's key-coloured pixels, and under X11 its trip to the server).
//
//   tavrelo-bench-effects BOOK [--pages 200] [--size WxH] [--ratios 1,2]
//
// Loads the book into the real Qt host at 400 x 500 and at 1280 x 900 (or at
// the one size given), at each device pixel ratio given (1 and 2 unless told:
// a screen at 100 % and one at 200 %; each ratio in a process of its own,
// started from this one, as QT_SCALE_FACTOR must be set before Qt starts), and
// prints, over pages spread through the book, the medians of ShowPage alone,
// of ShowPage with the mask, and their ratio in the same run. Runs on the
// platform Qt is given (offscreen unless QT_QPA_PLATFORM says otherwise; xcb
// includes sending the shape).

#include "bench/Median.h"
#include "book/LoadBook.h"
#include "book/PrepareBookText.h"
#include "host/qt/widgets/MainWindow.h"
#include "host/qt/widgets/QtHost.h"
#include "host/qt/widgets/QtWindowEffects.h"
#include "host/qt/wrap/QtFonts.h"
#include "host/qt/x11/X11Connection.h"
#include "pages/LinesPerPage.h"
#include "pages/PagePainter.h"
#include "state/App.h"

#include <QApplication>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs this program again for one ratio; false when it failed.
bool runAtRatio(char** argv, const std::string& ratio) {
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        ::setenv("QT_SCALE_FACTOR", ratio.c_str(), 1);
        ::setenv("TAVRELO_BENCH_AT_RATIO", ratio.c_str(), 1);
        ::execv("/proc/self/exe", argv);
        ::_exit(127);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool measure(const char* book, int width, int height, int samples) {
    tav::QtHost host("/tmp");
    tav::App app(host);
    tav::AppState& s = app.state;
    for (tav::Control c : {tav::Control::MainWindow, tav::Control::Canvas}) {
        host.setControlWidth(c, width);
        host.setControlHeight(c, height);
    }
    host.setControlWidth(tav::Control::EditTemplate, width);
    s.WindowWidth = width;
    s.WindowHeight = height;
    s.FontSize = 10;
    s.FontName = "宋体";
    s.ShowTitleBar = true;
    s.BackColour = 0x40000;
    s.LinesPerPage = tav::ComputeLinesPerPage(height, height, s.FontSize, true);
    host.canvas().setBackColour(s.BackColour);
    host.windowEffects().applyColourKey(s.BackColour, 255);
    host.loadMainWindow();
    s.BookPath = book;
    tav::PrepareBookText(app);
    if (!tav::LoadBook(app, s.BookPath)) {
        std::fprintf(stderr, "tavrelo-bench-effects: the book did not load\n");
        return false;
    }
    tav::ColourKeyShape& shape = host.qtEffects().shape();
    std::vector<double> plain, keyed, maskOnly;
    const int pages = s.PageCount;
    for (int k = 0; k < samples; ++k) {
        const int n = 1 + static_cast<int>(static_cast<long long>(pages - 1) * k / std::max(1, samples - 1));
        const int other = n == 1 ? 2 : n - 1; // a different page first, so each turn changes the page
        // Under X11 each figure waits for the server to have applied the shape.
        const auto refresh = [&] {
            shape.refreshNow();
            tav::X11RoundTrip();
        };
        const auto timePlain = [&] {
            tav::ShowPage(app, other);
            refresh();
            plain.push_back(seconds([&] { tav::ShowPage(app, n); }));
            refresh();
        };
        const auto timeKeyed = [&] {
            tav::ShowPage(app, other);
            refresh();
            keyed.push_back(seconds([&] {
                tav::ShowPage(app, n);
                refresh();
            }));
        };
        // The second turn to the same page runs warmer: take turns at going first.
        if (k % 2) {
            timePlain();
            timeKeyed();
        } else {
            timeKeyed();
            timePlain();
        }
        tav::ShowPage(app, other);
        maskOnly.push_back(seconds(refresh));
    }
    const double a = tav::bench::Median(plain), b = tav::bench::Median(keyed);
    std::printf("ratio %-4g %4d x %-4d  ShowPage %6.2f ms   ShowPage + mask %6.2f ms   ratio %.2f   mask "
                "alone %5.2f ms"
                "   (%zu turns)\n",
                host.mainWindow()->devicePixelRatio(), width, height, a * 1e3, b * 1e3, b / a,
                tav::bench::Median(maskOnly) * 1e3, keyed.size());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const char* book = nullptr;
    int samples = 200;
    std::vector<std::pair<int, int>> sizes = {{400, 500}, {1280, 900}};
    std::vector<std::string> ratios = {"1", "2"};
    for (int i = 1; i < argc; ++i) {
        int w = 0, h = 0;
        if (!std::strcmp(argv[i], "--ratios") && i + 1 < argc) {
            ratios.clear();
            for (QByteArray r : QByteArray(argv[++i]).split(','))
                if (!r.trimmed().isEmpty())
                    ratios.push_back(r.trimmed().toStdString());
        } else if (!std::strcmp(argv[i], "--pages") && i + 1 < argc)
            samples = std::max(2, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--size") && i + 1 < argc &&
                 std::sscanf(argv[++i], "%dx%d", &w, &h) == 2)
            sizes = {{w, h}};
        else if (!book && argv[i][0] != '-')
            book = argv[i];
        else
            book = nullptr, i = argc;
    }
    if (!book) {
        std::fprintf(stderr, "usage: tavrelo-bench-effects BOOK [--pages N] [--size WxH] [--ratios 1,2]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("TAVRELO_BENCH_AT_RATIO")) {
        std::printf("book %s\n", book);
        for (const std::string& ratio : ratios)
            if (!runAtRatio(argv, ratio))
                return 1;
        return 0;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    tav::InstallFontSubstitutions();
    std::printf("platform %s, ratio %g\n", qPrintable(QGuiApplication::platformName()),
                QGuiApplication::primaryScreen()->devicePixelRatio());
    for (const auto& [w, h] : sizes)
        if (!measure(book, w, h, samples))
            return 1;
    return 0;
}
