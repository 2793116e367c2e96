// tavrelo-bench-relayout: laying an open book out again after the settings
// window saved another font size, against opening the same book in the same
// run. Both on the real code path (the real wrapping boxes and canvas, Qt
// offscreen); the re-layout is the reload, FindPageOfText of the first line of
// the page shown and that page painted, without the chapter search.
//
//   tavrelo-bench-relayout BOOK [--runs 3] [--from 10] [--to 16]
//
// Prints medians over the runs and the median of the per-run ratios.

#include "bench/Median.h"
#include "book/LoadBook.h"
#include "book/PrepareBookText.h"
#include "host/qt/widgets/QtCanvas.h"
#include "host/qt/wrap/QtFonts.h"
#include "host/text/GbkCodec.h"
#include "pages/LinesPerPage.h"
#include "pages/PagePainter.h"
#include "reader/Relayout.h"
#include "state/App.h"
#include "tools/ToolHost.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

constexpr int kWidth = 400, kHeight = 500;

// A reader of the book on the real boxes and canvas, the page pitch as start-up
// (1.6) or the settings window (1.5) sets it, the book not loaded yet.
struct BenchReader {
    BenchReader(const std::string& path, int points, double pitch) {
        canvas.resize(kWidth, kHeight);
        tav::AppState& s = app.state;
        s.WindowWidth = kWidth;
        s.WindowHeight = kHeight;
        s.FontSize = points;
        s.FontName = "宋体";
        s.ShowTitleBar = true;
        s.LinesPerPage = tav::ComputeLinesPerPage(kHeight, kHeight, points, true, pitch);
        s.BookPath = path;
        tav::PrepareBookText(app);
    }
    tav::QtCanvas canvas{nullptr};
    tav::ToolHost host{"/tmp", &canvas};
    tav::App app{host};
};

} // namespace

int main(int argc, char** argv) {
    std::string path;
    int runs = 3, from = 10, to = 16;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--runs") && hasValue)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--from") && hasValue)
            from = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--to") && hasValue)
            to = std::atoi(argv[++i]);
        else if (argv[i][0] != '-' && path.empty())
            path = argv[i];
    }
    if (path.empty()) {
        std::fprintf(stderr, "usage: tavrelo-bench-relayout BOOK [--runs N] [--from PT] [--to PT]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    tav::InstallFontSubstitutions();
    tav::GbkToUtf16("\xD6\xD0"); // the decoder's tables, which the first load would otherwise pay

    std::vector<double> firsts, firstsAtTo, relayouts, ratios, ratiosAtTo;
    int pagesBefore = 0, pagesAfter = 0;
    // A fresh reader of the book at a font size, page 1 painted: the seconds taken.
    const auto firstLoad = [&](int points) {
        BenchReader reader(path, points, 1.5);
        const double start = now();
        tav::LoadBook(reader.app, reader.app.state.BookPath);
        tav::ShowPage(reader.app, 1);
        return now() - start;
    };
    for (int run = 0; run < runs; ++run) {
        const double firstAtTo = firstLoad(to);
        BenchReader reader(path, from, 1.6);
        tav::App& app = reader.app;
        tav::AppState& s = app.state;

        double start = now();
        if (!tav::LoadBook(app, s.BookPath) || !tav::ShowPage(app, 1)) {
            std::fprintf(stderr, "tavrelo-bench-relayout: cannot load %s\n", path.c_str());
            return 1;
        }
        const double first = now() - start;
        pagesBefore = s.PageCount;
        tav::ShowPage(app, s.PageCount * 2 / 3);

        // What Save does with another size before the book is laid out again.
        s.FontSize = to;
        s.CanvasFont.size = to;
        s.BoxCharFormat.size = to;
        s.LinesPerPage = tav::ComputeLinesPerPage(kHeight, kHeight, to, true, 1.5);
        start = now();
        if (!tav::ReloadAtFirstLine(app)) {
            std::fprintf(stderr, "tavrelo-bench-relayout: the re-layout failed\n");
            return 1;
        }
        const double relayout = now() - start;
        pagesAfter = s.PageCount;
        firsts.push_back(first);
        relayouts.push_back(relayout);
        ratios.push_back(relayout / first);
        firstsAtTo.push_back(firstAtTo);
        ratiosAtTo.push_back(relayout / firstAtTo);
        std::printf("run %d: first load %.3f s (at %d pt %.3f s), re-layout %.3f s (ratio %.2f, %.2f)\n",
                    run + 1, first, to, firstAtTo, relayout, relayout / first, relayout / firstAtTo);
        std::fflush(stdout);
    }
    std::printf("median first load (%d pt, %d pages): %.3f s\n", from, pagesBefore,
                tav::bench::Median(firsts));
    std::printf("median re-layout (%d pt, %d pages): %.3f s\n", to, pagesAfter,
                tav::bench::Median(relayouts));
    std::printf("median first load at %d pt: %.3f s\n", to, tav::bench::Median(firstsAtTo));
    std::printf("median ratio re-layout / first load: %.2f; / first load at %d pt: %.2f\n",
                tav::bench::Median(ratios), to, tav::bench::Median(ratiosAtTo));
    return 0;
}
