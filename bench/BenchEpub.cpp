// tavrelo-bench-epub: what a hostile EPUB book costs the reader: an archive of a
// megabyte or two that names one content file of hundreds of megabytes.
//
//   tavrelo-bench-epub [--size 480M] [--book PATH] [--width 400] [--height 500]
//   tavrelo-bench-epub --novel 50M [--chapters 2000] [--runs 5] [--book DIR] [--width 400] [--height 500]
//
// Writes the book (once: an existing PATH is reused), then opens it on the real
// code path, ConvertEpub then LoadBook and page 1, through a host with the real
// wrapping boxes and canvas (Qt offscreen), and prints the time it takes, the
// longest stretch without processing window events, the text it keeps and the
// peak memory of the process.
//
// With --novel: a long Chinese novel from the book generator (UTF-8), written
// as a plain-text book and as an EPUB book of that many chapter files (with
// its package document and "toc.ncx"), both opened the same way in turns; it
// prints the medians and the EPUB book's time against the plain text's.

#include "bench/BookGenerator.h"
#include "bench/Median.h"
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
#include <vector>

namespace {

// Seconds on the steady clock, which system time changes don't move. Its zero point is arbitrary,
// so only the difference of two calls means anything.
double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Reads one memory figure of this process from Linux's status file. The key must include its
// colon, as in "VmRSS:", because atol starts right after it: it skips the blanks, reads the digits
// and stops at the unit. Returns -1 when the file can't be read or has no such line.
long statusKiB(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + std::strlen(key));
    return -1;
}

// Turns "480M" into 480 × 1048576 = 503316480 bytes. Fractions work too ("1.5K" gives 1536). Only
// an upper-case K, M or G directly after the number scales it; with anything else there the number
// counts as bytes, and text without a number gives 0.
std::size_t parseSize(const char* text) {
    char* end = nullptr;
    const double n = std::strtod(text, &end);
    const double unit = *end == 'K' ? 1 << 10 : *end == 'M' ? 1 << 20 : *end == 'G' ? 1 << 30 : 1;
    return static_cast<std::size_t>(n * unit);
}

// Writes a whole file held in memory as one deflated entry. The && chain stops at the first
// failing step. The length goes to the zip library as an unsigned int, so data must stay under 4
// GiB; larger content has to be written in pieces, as writeBook does.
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
    // The chapter is opened here and fed block by block below, so the book's size isn't limited by
    // the memory of this process. The final argument, 1, turns on ZIP64, which an entry of 4 GiB
    // or more needs.
    ok = ok && zipOpenNewFileInZip64(zip, "OEBPS/Text/big.xhtml", &info, nullptr, 0, nullptr, 0, nullptr,
                                     Z_DEFLATED, 9, 1) == ZIP_OK;
    const std::string paragraph =
        "<p>　　山路弯弯，天色渐晚，他回头望了一眼，说道：“走吧，明天还要赶路。”</p>\r\n";
    std::string block;
    // Repeats whole paragraphs while they fit into 1 MiB. A paragraph is 114 bytes of UTF-8, so
    // the block holds 9198 of them, 1048572 bytes.
    while (block.size() + paragraph.size() <= (1u << 20))
        block += paragraph;
    // The last write is cut to what is still missing, so the entry has exactly `size` bytes even
    // though `written` may step past it. For 480 MiB that is 480 full blocks and then 1920 bytes,
    // which end in the middle of a paragraph.
    for (std::size_t written = 0; ok && written < size; written += block.size())
        ok = zipWriteInFileInZip(zip, block.data(),
                                 static_cast<unsigned>(std::min(block.size(), size - written))) == ZIP_OK;
    ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    // zipClose stands first so that it runs even after an earlier failure: it writes the archive's
    // directory and releases the handle. Success needs both it and every earlier step.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// Makes text fit for XHTML element content: "a<b" becomes "a&lt;b". Going byte by byte is fine for
// UTF-8, since no byte of a multi-byte character equals one of these three ASCII signs. Quotes
// stay as they are, so the result isn't meant for attribute values.
std::string escaped(std::string_view text) {
    std::string out;
    for (const char c : text)
        out += c == '&'   ? std::string("&amp;")
               : c == '<' ? std::string("&lt;")
               : c == '>' ? std::string("&gt;")
                          : std::string(1, c);
    return out;
}

// The novel as an EPUB 2 book: its paragraphs shared out over `chapters`
// XHTML files, one <p> each, as tools write them.
bool writeNovelEpub(const std::string& path, const std::string& text, int chapters) {
    // Views into `text`, not copies, so the novel isn't held twice; `text` must stay unchanged
    // while they are in use.
    std::vector<std::string_view> paragraphs;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find("\r\n", at);
        // A last line without CRLF runs to the end of the text. A CRLF at the very end adds no
        // empty paragraph, but a blank line inside the text does become one.
        end = end == std::string::npos ? text.size() : end;
        paragraphs.push_back(std::string_view(text).substr(at, end - at));
        at = end + 2;
    }
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = addEntry(zip, "mimetype", "application/epub+zip") &&
              addEntry(zip, "META-INF/container.xml",
                       "<?xml version=\"1.0\"?><container version=\"1.0\" "
                       "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles><rootfile "
                       "full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
                       "</rootfiles></container>");
    // The three lists grow in the chapter loop and are written after it, so their entries agree in
    // order, names and ids.
    std::string manifest, spine, navMap;
    // Rounded up so that no paragraph is left over: 10 paragraphs in 4 files give 3 per file,
    // shared out as 3, 3, 3 and 1. `chapters` must be at least 1, which main sees to.
    const std::size_t perFile = (paragraphs.size() + static_cast<std::size_t>(chapters) - 1) / chapters;
    for (int c = 0; ok && c < chapters; ++c) {
        const std::string name = "ch" + std::to_string(c + 1) + ".xhtml";
        std::string xhtml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
            "\n<head>\n<title>" +
            name + "</title>\n<link rel=\"stylesheet\" href=\"style.css\"/>\n</head>\n<body>\n";
        const std::size_t first = static_cast<std::size_t>(c) * perFile;
        // With few paragraphs and many files, `first` can lie past the end; the loop then does
        // nothing and the chapter gets an empty body, but the file count stays as asked.
        for (std::size_t p = first; p < std::min(paragraphs.size(), first + perFile); ++p)
            xhtml += "<p>" + escaped(paragraphs[p]) + "</p>\n";
        xhtml += "</body>\n</html>\n";
        ok = addEntry(zip, ("OEBPS/Text/" + name).c_str(), xhtml);
        // The same id links the manifest item to its spine entry. The hrefs are relative to OEBPS,
        // where both the package document and toc.ncx are put.
        const std::string id = "c" + std::to_string(c + 1);
        manifest +=
            "<item id=\"" + id + "\" href=\"Text/" + name + "\" media-type=\"application/xhtml+xml\"/>\n";
        spine += "<itemref idref=\"" + id + "\"/>\n";
        navMap += "<navPoint id=\"n" + id + "\" playOrder=\"" + std::to_string(c + 1) +
                  "\"><navLabel><text>第" + std::to_string(c + 1) +
                  "卷</text></navLabel><content src=\"Text/" + name + "\"/></navPoint>\n";
    }
    ok =
        ok &&
        addEntry(
            zip, "OEBPS/content.opf",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" "
            "version=\"2.0\"><metadata/><manifest>\n<item id=\"ncx\" href=\"toc.ncx\" "
            "media-type=\"application/x-dtbncx+xml\"/>\n" +
                manifest + "</manifest><spine toc=\"ncx\">\n" + spine + "</spine></package>\n") &&
        addEntry(
            zip, "OEBPS/toc.ncx",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" "
            "version=\"2005-1\"><docTitle><text>长篇小说</text></docTitle><navMap>\n" +
                navMap + "</navMap></ncx>\n");
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

} // namespace

// A novel size above 0 selects the comparison of the two formats, which returns from inside its
// branch; otherwise the single large chapter is measured. Exit status: 0 when the books opened, 1
// when one could not be written or opened, 2 for wrong arguments.
int main(int argc, char** argv) {
    std::size_t size = std::size_t{480} << 20;
    std::string book;
    int width = 400, height = 500;
    std::size_t novel = 0;
    int chapters = 2000, runs = 5;
    for (int i = 1; i < argc; ++i) {
        // An option given last, without its value, fails every test below and ends at the usage
        // text.
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--novel") && hasValue)
            novel = parseSize(argv[++i]);
        else if (!std::strcmp(argv[i], "--chapters") && hasValue)
            chapters = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--runs") && hasValue)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--size") && hasValue)
            size = parseSize(argv[++i]);
        else if (!std::strcmp(argv[i], "--book") && hasValue)
            book = argv[++i];
        else if (!std::strcmp(argv[i], "--width") && hasValue)
            width = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--height") && hasValue)
            height = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr,
                         "usage: tavrelo-bench-epub [--size 480M] [--book PATH] [--width PX] [--height PX]\n"
                         "       tavrelo-bench-epub --novel 50M [--chapters 2000] [--runs 5] [--width PX] "
                         "[--height PX]\n");
            return 2;
        }
    }
    // Has to come before QApplication, which picks its platform plugin when constructed. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    tav::InstallFontSubstitutions();

    // Deleted with its contents when main returns. It is declared before the canvas and host, so
    // it outlives them.
    QTemporaryDir scratch;
    if (novel > 0) {
        const std::string text =
            tav::GenerateBook({.seed = 7, .targetBytes = novel, .encoding = tav::BookEncoding::Utf8});
        // --book names the directory the two books are written to (kept, so
        // that another build can open the same files).
        const std::string directory = book.empty() ? scratch.path().toStdString() : book;
        std::filesystem::create_directories(directory);
        const std::string txt = directory + "/novel.txt";
        const std::string epub = directory + "/novel.epub";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before anything opens it.
        std::ofstream(txt, std::ios::binary) << text;
        std::filesystem::remove(epub);
        if (!writeNovelEpub(epub, text, chapters)) {
            std::fprintf(stderr, "tavrelo-bench-epub: cannot write %s\n", epub.c_str());
            return 1;
        }
        std::printf("novel: %.1f MB of UTF-8 text; EPUB of %d chapter files, %.1f MB archive\n",
                    static_cast<double>(text.size()) / 1e6, chapters,
                    static_cast<double>(std::filesystem::file_size(epub)) / 1e6);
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
        std::vector<double> txtTimes, epubTimes, convertTimes;
        int txtPages = 0, epubPages = 0;
        for (int r = 0; r < runs; ++r) {
            // Alternating the formats within each run spreads slow drift of the machine over both
            // medians.
            for (const std::string& path : {txt, epub}) {
                s.BookPath = path;
                const double start = now();
                tav::PrepareBookText(app);
                // Only the EPUB's preparation is recorded separately; for both formats it is also
                // part of `seconds`, which counts from the same start.
                if (path == epub)
                    convertTimes.push_back(now() - start);
                const bool loaded = tav::LoadBook(app, s.BookPath) && tav::ShowPage(app, 1);
                const double seconds = now() - start;
                if (!loaded) {
                    std::fprintf(stderr, "tavrelo-bench-epub: %s did not open\n", path.c_str());
                    return 1;
                }
                (path == txt ? txtTimes : epubTimes).push_back(seconds);
                (path == txt ? txtPages : epubPages) = s.PageCount;
            }
        }
        const double t = tav::bench::Median(txtTimes), e = tav::bench::Median(epubTimes);
        // The chapter count is that of the EPUB, because each run opens it last. The peak covers
        // the whole process, including generating and writing the novel. VmHWM is in KiB and
        // printed in decimal MB: 500000 KiB give 512 MB.
        std::printf("open .txt  median %.2f s (%d pages)\nopen .epub median %.2f s (%d pages, %zu chapters; "
                    "converting %.2f s of it)\nEPUB / TXT %.2f (target 1.5)\npeak RSS %.0f MB\n",
                    t, txtPages, e, epubPages, s.ChapterTitles.size(), tav::bench::Median(convertTimes),
                    e / t, statusKiB("VmHWM:") * 1024.0 / 1e6);
        return 0;
    }
    if (book.empty())
        book = scratch.filePath(QStringLiteral("big.epub")).toStdString();
    // An existing file is opened as it is, so --size matters only when the book is written here.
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
    // Each time the host handles pending events, the time since the previous occasion is compared
    // with the longest so far: events at 0.0, 0.2 and 0.9 s give 0.7 s.
    host.onPendingEvents([&] {
        const double t = now();
        longestGap = std::max(longestGap, t - lastEvents);
        lastEvents = t;
    });
    const long baseline = statusKiB("VmRSS:");
    const double start = now();
    // Restarts the gap at the measured start, so that the setup above doesn't count as a stretch
    // without events.
    lastEvents = start;
    tav::PrepareBookText(app);
    const double converted = now();
    const bool loaded = tav::LoadBook(app, s.BookPath) && tav::ShowPage(app, 1);
    const double end = now();
    // No callback need follow the last piece of work, so the stretch up to the end is counted
    // here.
    longestGap = std::max(longestGap, end - lastEvents);

    std::size_t text = 0;
    for (const std::string& chunk : s.TextChunks)
        text += chunk.size();
    std::printf("%s: convert %.2f s, lay out and show page 1 %.2f s, in all %.2f s\n",
                loaded ? "opened" : "not opened", converted - start, end - converted, end - start);
    // The figures are printed even when the book did not open, and the last message to the user
    // then helps to tell why. back() needs a non-empty list, hence the test.
    std::printf("text kept %.1f MiB in %zu chunks, %d pages; told the user: %s\n",
                static_cast<double>(text) / (1 << 20), s.TextChunks.size(), s.PageCount,
                host.messages().empty() ? "nothing" : host.messages().back().text.c_str());
    std::printf("longest stretch without processing events %.3f s\n", longestGap);
    std::printf("peak RSS %.0f MB (%.0f MB before opening; target 1000 MB)\n",
                statusKiB("VmHWM:") * 1024.0 / 1e6, baseline * 1024.0 / 1e6);
    return loaded ? 0 : 1;
}
