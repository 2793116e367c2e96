// tavrelo-bench-relayout: laying an open book out again after the settings
// window saved another font size, against opening the same book in the same
// run. Both on the real code path (the real wrapping boxes and canvas, Qt
// offscreen); the re-layout is the reload, FindPageOfText of the first line of
// the page shown and that page painted, without the chapter search.
//
//   tavrelo-bench-relayout BOOK [--runs 3] [--from 10] [--to 16]
//
// Prints medians over the runs and the median of the per-run ratios.

#include "book/LoadBook.h"
#include "book/OpenBook.h"
#include "host/qt/QtCanvas.h"
#include "host/qt/wrap/QtFonts.h"
#include "host/text/GbkCodec.h"
#include "pages/LinesPerPage.h"
#include "pages/PagePainter.h"
#include "state/App.h"
#include "tools/ToolHost.h"
#include "window/Relayout.h"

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

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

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

    constexpr int kWidth = 400, kHeight = 500;
    std::vector<double> firsts, firstsAtTo, relayouts, ratios, ratiosAtTo;
    int pagesBefore = 0, pagesAfter = 0;
    // A fresh reader of the book at a font size, page 1 painted: the seconds taken.
    const auto firstLoad = [&](int points) {
        tav::QtCanvas canvas{nullptr};
        canvas.resize(kWidth, kHeight);
        tav::ToolHost host("/tmp", &canvas);
        tav::App app{host};
        tav::AppState& s = app.state;
        s.WindowWidth = kWidth;
        s.WindowHeight = kHeight;
        s.FontSize = points;
        s.FontName = tav::Utf8ToGbkText("宋体");
        s.ShowTitleBar = true;
        s.LinesPerPage = tav::ComputeLinesPerPage(kHeight, kHeight, points, true, 1.5);
        s.BookPath = tav::Utf8ToGbkText(path);
        tav::PrepareBookText(app);
        const double start = now();
        tav::LoadBook(app, s.BookPath);
        tav::ShowPage(app, 1);
        return now() - start;
    };
    for (int run = 0; run < runs; ++run) {
        const double firstAtTo = firstLoad(to);
        tav::QtCanvas canvas{nullptr};
        canvas.resize(kWidth, kHeight);
        tav::ToolHost host("/tmp", &canvas);
        tav::App app{host};
        tav::AppState& s = app.state;
        s.WindowWidth = kWidth;
        s.WindowHeight = kHeight;
        s.FontSize = from;
        s.FontName = tav::Utf8ToGbkText("宋体");
        s.ShowTitleBar = true;
        s.LinesPerPage = tav::ComputeLinesPerPage(kHeight, kHeight, from, true);
        s.BookPath = tav::Utf8ToGbkText(path);
        tav::PrepareBookText(app);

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
    std::printf("median first load (%d pt, %d pages): %.3f s\n", from, pagesBefore, median(firsts));
    std::printf("median re-layout (%d pt, %d pages): %.3f s\n", to, pagesAfter, median(relayouts));
    std::printf("median first load at %d pt: %.3f s\n", to, median(firstsAtTo));
    std::printf("median ratio re-layout / first load: %.2f; / first load at %d pt: %.2f\n", median(ratios),
                to, median(ratiosAtTo));
    return 0;
}
