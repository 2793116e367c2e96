// tavrelo-bench-load: how fast the reader opens a plain-text book, measured on
// the real code path: LoadBook through a host with the real wrapping boxes and
// the real canvas (Qt offscreen), then page 1 painted.
//
//   tavrelo-bench-load BOOK [--runs 5] [--width 400] [--height 500]
//                      [--font-size 10] [--font 宋体]
//
// Prints medians over the runs: the load (LoadBook start to PageCount known and
// page 1 painted) against the floor of reading the file and decoding it to
// UTF-16 in the same run, the longest stretch without processing window events
// during a load, peak memory, ShowPage, DetectChapters and FindPageOfText of a
// line near the end.

#include "bench/Median.h"
#include "book/Encoding.h"
#include "book/FindPage.h"
#include "book/LoadBook.h"
#include "book/PrepareBookText.h"
#include "host/qt/widgets/QtCanvas.h"
#include "host/qt/wrap/QtFonts.h"
#include "host/text/GbkCodec.h"
#include "host/text/TextEncoding.h"
#include "pages/LinesPerPage.h"
#include "pages/PagePainter.h"
#include "reader/ChapterList.h"
#include "state/App.h"
#include "tools/ToolHost.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string path;
    int runs = 5;
    int width = 400;
    int height = 500;
    int fontSize = 10;
    std::string font = "宋体";
};

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double seconds(const std::function<void()>& work) {
    const double start = now();
    work();
    return now() - start;
}

long statusKiB(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + std::strlen(key));
    return -1;
}

// Starts a new peak: VmHWM falls back to the present resident size.
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The least any loader must do: read the file and decode it to the UTF-16 the
// boxes lay out.
double readAndDecodeFloor(const std::string& path, tav::TextEncoding encoding, std::size_t& units) {
    units = 0;
    return seconds([&] {
        std::ifstream in(path, std::ios::binary);
        std::string piece(1u << 20, '\0');
        while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
            const std::string_view bytes(piece.data(), static_cast<std::size_t>(in.gcount()));
            std::u16string text(tav::DecodedUtf16Length(bytes, encoding), u'\0');
            units += tav::DecodeToUtf16Into(bytes, encoding, text.data());
        }
    });
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(a, "--runs") && hasValue)
            o.runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(a, "--width") && hasValue)
            o.width = std::atoi(argv[++i]);
        else if (!std::strcmp(a, "--height") && hasValue)
            o.height = std::atoi(argv[++i]);
        else if (!std::strcmp(a, "--font-size") && hasValue)
            o.fontSize = std::atoi(argv[++i]);
        else if (!std::strcmp(a, "--font") && hasValue)
            o.font = argv[++i];
        else if (a[0] != '-' && o.path.empty())
            o.path = a;
        else
            return false;
    }
    return !o.path.empty();
}

// One reader: a host with the real boxes and canvas, and the state of a page
// of the given size.
struct Reader {
    tav::QtCanvas canvas{nullptr};
    tav::ToolHost host;
    tav::App app{host};

    Reader(const Options& o) : host("/tmp", &canvas) {
        canvas.resize(o.width, o.height);
        tav::AppState& s = app.state;
        s.WindowWidth = o.width;
        s.WindowHeight = o.height;
        s.FontSize = o.fontSize;
        s.FontName = o.font;
        s.ShowTitleBar = true;
        s.LinesPerPage = tav::ComputeLinesPerPage(o.height, o.height, o.fontSize, true);
        s.BookPath = o.path;
        tav::PrepareBookText(app);
    }
};

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: tavrelo-bench-load BOOK [--runs N] [--width PX] [--height PX]\n"
                             "                          [--font-size PT] [--font NAME]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    tav::InstallFontSubstitutions();

    std::ifstream sized(o.path, std::ios::binary | std::ios::ate);
    const double fileBytes = static_cast<double>(sized.tellg());
    const tav::TextEncoding encoding = tav::DetectBookEncoding(o.path);
    if (fileBytes <= 0) {
        std::fprintf(stderr, "tavrelo-bench-load: cannot read %s\n", o.path.c_str());
        return 1;
    }
    // The decoder's tables, which the first load would otherwise pay.
    char16_t probe[2];
    tav::DecodeToUtf16Into("\xD6\xD0", encoding, probe);
    std::printf("book %s: %.1f MiB %s; page %d x %d, %s %d pt; %d runs\n", o.path.c_str(),
                fileBytes / (1 << 20), tav::EncodingName(encoding), o.width, o.height, o.font.c_str(),
                o.fontSize, o.runs);

    std::vector<double> floors, loads, ratios, gaps, showPages, composes, chapters, finds, jumps;
    // Memory is taken in the first run: later runs start with what the
    // allocator kept from the earlier ones.
    long peakLoad = 0, peakChapters = 0, baseline = 0;
    int pages = 0, lines = 0, titles = 0, foundPage = 0, expectedPage = 0;
    std::size_t chunks = 0, units = 0;
    for (int run = 0; run < o.runs; ++run) {
        const double floor = readAndDecodeFloor(o.path, encoding, units);
        floors.push_back(floor);

        Reader reader(o);
        tav::App& app = reader.app;
        double lastEvents = 0, longestGap = 0;
        reader.host.onPendingEvents([&] {
            const double t = now();
            longestGap = std::max(longestGap, t - lastEvents);
            lastEvents = t;
        });
        resetPeak();
        if (run == 0)
            baseline = statusKiB("VmRSS:");
        lastEvents = now();
        const double start = lastEvents;
        const bool loaded = tav::LoadBook(app, app.state.BookPath) && tav::ShowPage(app, 1);
        const double end = now();
        longestGap = std::max(longestGap, end - lastEvents);
        reader.host.onPendingEvents({});
        if (!loaded) {
            std::fprintf(stderr, "tavrelo-bench-load: the book did not load\n");
            return 1;
        }
        if (run == 0)
            peakLoad = statusKiB("VmHWM:");
        loads.push_back(end - start);
        ratios.push_back((end - start) / floor);
        gaps.push_back(longestGap);
        pages = app.state.PageCount;
        lines = app.state.TotalLines;
        chunks = app.state.ChunkBoxes.size();

        // From page 1 to the last page, whose chunk's text the boxes let go.
        jumps.push_back(seconds([&] { tav::ShowPage(app, pages); }));
        tav::ShowPage(app, 1);

        // ShowPage over pages spread through the book, each timed alone.
        for (int k = 0; k < 200; ++k) {
            const int n = 1 + static_cast<int>(static_cast<long long>(pages - 1) * k / 199);
            showPages.push_back(seconds([&] { tav::ShowPage(app, n); }));
            composes.push_back(seconds([&] { tav::ComposePage(app, n); }));
        }

        resetPeak();
        chapters.push_back(seconds([&] { tav::DetectChapters(app); }));
        if (run == 0)
            peakChapters = statusKiB("VmHWM:");
        titles = static_cast<int>(app.state.ChapterTitles.size());

        // The first line of the second page from the end, as re-layout looks
        // for the page first line it saved.
        expectedPage = std::max(1, pages - 1);
        tav::ShowPage(app, expectedPage);
        const std::string line = app.state.PageFirstLine;
        finds.push_back(seconds([&] { foundPage = tav::FindPageOfText(app, line); }));
    }

    const double floor = tav::bench::Median(floors), load = tav::bench::Median(loads);
    std::printf("chunks %zu, display lines %d, pages %d, chapter titles %d\n", chunks, lines, pages, titles);
    std::printf("floor: read + decode to UTF-16        %8.3f s   (%zu units)\n", floor, units);
    std::printf("LoadBook + page 1 painted             %8.3f s   ratio to floor %.2f (median of the runs' "
                "ratios %.2f)\n",
                load, load / floor, tav::bench::Median(ratios));
    std::printf("longest stretch without events        %8.1f ms\n", tav::bench::Median(gaps) * 1e3);
    std::printf("jump from page 1 to the last page     %8.2f ms\n", tav::bench::Median(jumps) * 1e3);
    std::printf("ShowPage                              %8.2f ms (median of %zu)\n",
                tav::bench::Median(showPages) * 1e3, showPages.size());
    std::printf("  of which ComposePage                %8.2f ms\n", tav::bench::Median(composes) * 1e3);
    std::printf("DetectChapters                        %8.3f s\n", tav::bench::Median(chapters));
    std::printf("FindPageOfText, line of page %d       %8.2f ms -> page %d\n", expectedPage,
                tav::bench::Median(finds) * 1e3, foundPage);
    std::printf("peak memory, first load               %8.1f MB (%.1f MB before it; budget 2.5 x file + 60 "
                "MB = %.1f MB)\n",
                peakLoad * 1024.0 / 1e6, baseline * 1024.0 / 1e6, 2.5 * fileBytes / 1e6 + 60);
    std::printf("peak memory, first DetectChapters     %8.1f MB\n", peakChapters * 1024.0 / 1e6);
    return 0;
}
