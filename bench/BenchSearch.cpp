// tavrelo-bench-search: how fast the search inside a book runs on the real
// code path: the book loaded through a host with the real wrapping boxes (Qt
// offscreen), then SearchBook with the list's rows appended as they come,
// against grep -c -F over the same book in UTF-8 in the same run.
//
//   tavrelo-bench-search BOOK --utf8 BOOK_IN_UTF8 [--runs 5] WORD...
//
// For each word, the medians over the runs: the search from the command to
// the last row, the first row, the longest stretch without serving window
// events, and grep's time; the ratio of the medians.

#include "bench/Median.h"
#include "book/BookSearch.h"
#include "book/BookText.h"
#include "book/LoadBook.h"
#include "book/PrepareBookText.h"
#include "bookmarks/ListPanel.h"
#include "host/qt/widgets/QtCanvas.h"
#include "host/qt/wrap/QtFonts.h"
#include "pages/LinesPerPage.h"
#include "pages/PagePainter.h"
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

// grep -c -F word path: its time and the count it printed.
double grepSeconds(const std::string& word, const std::string& path, long& count) {
    const std::string command = "grep -c -F -- '" + word + "' '" + path + "'";
    const double start = now();
    FILE* out = ::popen(command.c_str(), "r");
    if (!out)
        return -1;
    char line[64] = {};
    count = std::fgets(line, sizeof line, out) ? std::atol(line) : -1;
    ::pclose(out);
    return now() - start;
}

struct Reader {
    tav::QtCanvas canvas{nullptr};
    tav::ToolHost host;
    tav::App app{host};

    explicit Reader(const std::string& path) : host("/tmp", &canvas) {
        canvas.resize(400, 500);
        tav::AppState& s = app.state;
        s.WindowWidth = 400;
        s.WindowHeight = 500;
        s.FontSize = 10;
        s.FontName = "宋体";
        s.ShowTitleBar = true;
        s.LinesPerPage = tav::ComputeLinesPerPage(500, 500, 10, true);
        s.BookPath = path;
        tav::PrepareBookText(app);
    }
};

} // namespace

int main(int argc, char** argv) {
    std::string book, utf8;
    int runs = 5;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--utf8") && hasValue)
            utf8 = argv[++i];
        else if (!std::strcmp(argv[i], "--runs") && hasValue)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (book.empty())
            book = argv[i];
        else
            words.emplace_back(argv[i]);
    }
    if (book.empty() || words.empty()) {
        std::fprintf(stderr, "usage: tavrelo-bench-search BOOK [--utf8 BOOK_IN_UTF8] [--runs N] WORD...\n");
        return 2;
    }
    if (utf8.empty())
        utf8 = book;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    tav::InstallFontSubstitutions();

    Reader reader(book);
    tav::App& app = reader.app;
    if (!tav::LoadBook(app, book) || !tav::ShowPage(app, 1)) {
        std::fprintf(stderr, "tavrelo-bench-search: the book did not load\n");
        return 1;
    }
    tav::ListPanelOf(app).Bind(app);
    std::printf("book %s: %zu chunks, %d pages; grep over %s; %d runs\n", book.c_str(),
                app.state.ChunkBoxes.size(), app.state.PageCount, utf8.c_str(), runs);

    // What reading the book's chunks again costs alone, and decoding them too.
    {
        std::vector<double> reads, decodes;
        for (int run = 0; run < runs; ++run) {
            double start = now();
            tav::ChunkReader chunks(app.state.LoadedBookPath, app.state.BookPieceBytes);
            std::string chunk;
            while (chunks.next(chunk)) {
            }
            reads.push_back(now() - start);
            start = now();
            tav::BookText text(app.state);
            std::u16string units;
            while (text.next(units)) {
            }
            decodes.push_back(now() - start);
        }
        std::printf("reading the chunks %.1f ms, and decoding them %.1f ms\n",
                    tav::bench::Median(reads) * 1e3, tav::bench::Median(decodes) * 1e3);
    }

    for (const std::string& word : words) {
        std::vector<double> lasts, firsts, gaps, greps;
        std::size_t hits = 0;
        long grepCount = 0;
        for (int run = 0; run < runs; ++run) {
            greps.push_back(grepSeconds(word, utf8, grepCount));

            double lastEvents = now(), longestGap = 0, first = -1;
            reader.host.onPendingEvents([&] {
                const double t = now();
                longestGap = std::max(longestGap, t - lastEvents);
                lastEvents = t;
            });
            app.state.ListShowsSearch = true;
            tav::FillFromSearch(app);
            const double start = now();
            lastEvents = start;
            tav::SearchBook(app, word, [&] {
                tav::AppendSearchRows(app);
                if (first < 0)
                    first = now() - start;
            });
            tav::AppendSearchRows(app); // the flow's last call: "未找到" or the last rows
            const double end = now();
            longestGap = std::max(longestGap, end - lastEvents);
            reader.host.onPendingEvents({});
            lasts.push_back(end - start);
            firsts.push_back(first < 0 ? end - start : first);
            gaps.push_back(longestGap);
            hits = app.state.Search.hits.size();
        }
        const double last = tav::bench::Median(lasts), grep = tav::bench::Median(greps);
        std::printf("%-8s hits %7zu (grep -c: %ld lines)  last row %7.1f ms  first row %6.1f ms  "
                    "longest without events %5.1f ms  grep -c -F %7.1f ms  ratio %.2f\n",
                    word.c_str(), hits, grepCount, last * 1e3, tav::bench::Median(firsts) * 1e3,
                    tav::bench::Median(gaps) * 1e3, grep * 1e3, last / grep);
    }
    return 0;
}
