// tavrelo-bench-epub: what a hostile EPUB book costs the reader: an archive of a
// megabyte or two that names one content file of hundreds of megabytes.
//
//   tavrelo-bench-epub [--size 480M] [--book PATH] [--width 400] [--height 500]
//
// Writes the book (once: an existing PATH is reused), then opens it on the real
// code path, ConvertEpub then LoadBook and page 1, through a host with the real
// wrapping boxes and canvas (Qt offscreen), and prints the time it takes, the
// longest stretch without processing window events, the text it keeps and the
// peak memory of the process.

#include "book/LoadBook.h"
#include "book/PrepareBookText.h"
#include "host/qt/widgets/QtCanvas.h"
#include "host/qt/wrap/QtFonts.h"
#include "pages/LinesPerPage.h"
#include "pages/PagePainter.h"
#include "state/App.h"
#include "tools/ToolHost.h"

#include <QApplication>
#include <QTemporaryDir>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

long statusKiB(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + std::strlen(key));
    return -1;
}

std::size_t parseSize(const char* text) {
    char* end = nullptr;
    const double n = std::strtod(text, &end);
    const double unit = *end == 'K' ? 1 << 10 : *end == 'M' ? 1 << 20 : *end == 'G' ? 1 << 30 : 1;
    return static_cast<std::size_t>(n * unit);
}

bool addEntry(zipFile zip, const char* name, const std::string& data) {
    zip_fileinfo info{};
    return zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1) ==
               ZIP_OK &&
           zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())) == ZIP_OK &&
           zipCloseFileInZip(zip) == ZIP_OK;
}

// The book: a navigation file naming one chapter, and the chapter, a UTF-8
// XHTML file of `size` bytes of paragraphs, written a block at a time.
bool writeBook(const std::string& path, std::size_t size) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    const std::string ncx = "<ncx><navMap><navPoint><navLabel><text>第一章</text></navLabel>"
                            "<content src=\"Text/big.xhtml\"/></navPoint></navMap></ncx>";
    bool ok = addEntry(zip, "mimetype", "application/epub+zip") && addEntry(zip, "OEBPS/toc.ncx", ncx);
    zip_fileinfo info{};
    ok = ok && zipOpenNewFileInZip64(zip, "OEBPS/Text/big.xhtml", &info, nullptr, 0, nullptr, 0, nullptr,
                                     Z_DEFLATED, 9, 1) == ZIP_OK;
    const std::string paragraph =
        "<p>　　山路弯弯，天色渐晚，他回头望了一眼，说道：“走吧，明天还要赶路。”</p>\r\n";
    std::string block;
    while (block.size() + paragraph.size() <= (1u << 20))
        block += paragraph;
    for (std::size_t written = 0; ok && written < size; written += block.size())
        ok = zipWriteInFileInZip(zip, block.data(),
                                 static_cast<unsigned>(std::min(block.size(), size - written))) == ZIP_OK;
    ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

} // namespace

int main(int argc, char** argv) {
    std::size_t size = std::size_t{480} << 20;
    std::string book;
    int width = 400, height = 500;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--size") && hasValue)
            size = parseSize(argv[++i]);
        else if (!std::strcmp(argv[i], "--book") && hasValue)
            book = argv[++i];
        else if (!std::strcmp(argv[i], "--width") && hasValue)
            width = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--height") && hasValue)
            height = std::atoi(argv[++i]);
        else {
            std::fprintf(
                stderr, "usage: tavrelo-bench-epub [--size 480M] [--book PATH] [--width PX] [--height PX]\n");
            return 2;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    tav::InstallFontSubstitutions();

    QTemporaryDir scratch;
    if (book.empty())
        book = scratch.filePath(QStringLiteral("big.epub")).toStdString();
    if (!std::filesystem::exists(book) && !writeBook(book, size)) {
        std::fprintf(stderr, "tavrelo-bench-epub: cannot write %s\n", book.c_str());
        return 1;
    }
    std::printf("book %s: %.1f MB archive naming one chapter of %.0f MiB\n", book.c_str(),
                static_cast<double>(std::filesystem::file_size(book)) / 1e6,
                static_cast<double>(size) / (1 << 20));

    tav::QtCanvas canvas(nullptr);
    canvas.resize(width, height);
    tav::ToolHost host(scratch.path().toStdString(), &canvas);
    tav::App app(host);
    tav::AppState& s = app.state;
    s.WindowWidth = width;
    s.WindowHeight = height;
    s.FontSize = 10;
    s.FontName = "宋体";
    s.ShowTitleBar = true;
    s.LinesPerPage = tav::ComputeLinesPerPage(height, height, s.FontSize, true);
    s.BookPath = book;

    double lastEvents = now(), longestGap = 0;
    host.onPendingEvents([&] {
        const double t = now();
        longestGap = std::max(longestGap, t - lastEvents);
        lastEvents = t;
    });
    const long baseline = statusKiB("VmRSS:");
    const double start = now();
    lastEvents = start;
    tav::PrepareBookText(app);
    const double converted = now();
    const bool loaded = tav::LoadBook(app, s.BookPath) && tav::ShowPage(app, 1);
    const double end = now();
    longestGap = std::max(longestGap, end - lastEvents);

    std::size_t text = 0;
    for (const std::string& chunk : s.TextChunks)
        text += chunk.size();
    std::printf("%s: convert %.2f s, lay out and show page 1 %.2f s, in all %.2f s\n",
                loaded ? "opened" : "not opened", converted - start, end - converted, end - start);
    std::printf("text kept %.1f MiB in %zu chunks, %d pages; told the user: %s\n",
                static_cast<double>(text) / (1 << 20), s.TextChunks.size(), s.PageCount,
                host.messages().empty() ? "nothing" : host.messages().back().text.c_str());
    std::printf("longest stretch without processing events %.3f s\n", longestGap);
    std::printf("peak RSS %.0f MB (%.0f MB before opening; target 1000 MB)\n",
                statusKiB("VmHWM:") * 1024.0 / 1e6, baseline * 1024.0 / 1e6);
    return loaded ? 0 : 1;
}
