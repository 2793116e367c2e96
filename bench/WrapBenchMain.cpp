// tavrelo-bench-wrap: how long a book takes to lay out in the hidden wrapping
// boxes, against the floor of reading and decoding it, and the peak memory.
//
//   tavrelo-bench-wrap BOOK [--runs 5] [--width 392] [--points 10] [--face 宋体]
//                      [--threads 0] [--utf8|--gbk] [--verify]
//
// The book is cut into 1 MiB chunks before a line break and each chunk goes
// into its own box the way the loader fills them: copyTemplate, setWidth,
// setCharFormat, setVisible, setText (each chunk decoded by the box),
// then lineCount of every box.

#include "bench/Median.h"
#include "host/qt/wrap/CharMetrics.h"
#include "host/qt/wrap/LineBreaker.h"
#include "host/qt/wrap/QtFonts.h"
#include "host/qt/wrap/QtTextBoxes.h"
#include "host/text/GbkCodec.h"
#include "host/text/TextEncoding.h"
#include "host/text/Unicode.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <iconv.h>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kChunkBytes = 1u << 20;

struct Options {
    std::string path;
    int runs = 5;
    int width = 392;
    int points = 10;
    std::string face = "宋体";
    int threads = 0;
    int utf8 = -1; // -1: decide from the first chunk
    bool verify = false;
};

// Reads the book in pieces of at most 1 MiB, each but the last cut just before
// its last line break, which the next piece then drops, as the loader does.
std::vector<std::string> readChunks(const std::string& path, std::size_t limit = SIZE_MAX) {
    std::vector<std::string> chunks;
    std::ifstream in(path, std::ios::binary);
    std::string carried; // the part of the previous piece that belongs to this one
    while (in && chunks.size() < limit) {
        std::string piece(kChunkBytes, '\0');
        std::copy(carried.begin(), carried.end(), piece.begin());
        in.read(piece.data() + carried.size(), static_cast<std::streamsize>(kChunkBytes - carried.size()));
        const std::size_t size = carried.size() + static_cast<std::size_t>(in.gcount());
        carried.clear();
        if (size == 0)
            break;
        piece.resize(size);
        if (size == kChunkBytes && in.peek() != std::ifstream::traits_type::eof()) {
            const std::size_t crlf = piece.rfind("\r\n");
            const std::size_t lf = piece.rfind('\n');
            const std::size_t cut = crlf != std::string::npos && crlf > 0 ? crlf
                                    : lf != std::string::npos             ? lf
                                                                          : size;
            const std::size_t next = cut == crlf ? cut + 2 : cut == lf ? cut + 1 : size;
            carried.assign(piece, next);
            piece.resize(cut);
        }
        chunks.push_back(std::move(piece));
    }
    if (!carried.empty())
        chunks.push_back(std::move(carried));
    return chunks;
}

bool looksUtf8(std::string_view bytes) {
    bool wide = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const std::size_t n = b < 0x80                 ? 1
                              : b >= 0xC2 && b <= 0xDF ? 2
                              : b >= 0xE0 && b <= 0xEF ? 3
                              : b >= 0xF0 && b <= 0xF4 ? 4
                                                       : 0;
        if (n == 0)
            return false;
        if (i + n > bytes.size())
            return wide; // cut at the chunk's end
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
                return false;
        wide = wide || n > 1;
        i += n;
    }
    return wide;
}

// glibc's own GBK decoder, for comparison with GbkToUtf16.
std::u16string iconvGbkToUtf16(std::string_view gbk) {
    iconv_t cd = iconv_open("UTF-16LE", "CP936");
    std::u16string out(gbk.size(), u'\0');
    char* src = const_cast<char*>(gbk.data());
    std::size_t srcLeft = gbk.size();
    char* dst = reinterpret_cast<char*>(out.data());
    std::size_t dstLeft = out.size() * 2;
    iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    out.resize(out.size() - dstLeft / 2);
    out.shrink_to_fit();
    return out;
}

long peakRssKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// Wall-clock seconds of work; cpu gets the processor seconds of all threads,
// which tell more than the wall clock on a busy machine.
double seconds(const std::function<void()>& work, double* cpu = nullptr) {
    const std::clock_t cpuStart = std::clock();
    const auto start = std::chrono::steady_clock::now();
    work();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (cpu)
        *cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    return wall;
}

struct Loaded {
    std::vector<std::string> chunks; // the text of each box, as the loader reads it
    long totalLines = 0;
    tav::TextEncoding encoding = tav::TextEncoding::Gbk;
};

// Reads the book and fills one box per chunk, in the loader's order.
Loaded load(const Options& o, tav::TextBoxes& boxes, bool utf8) {
    Loaded loaded;
    loaded.chunks = readChunks(o.path);
    const std::string face = o.face;
    const tav::TextEncoding encoding = utf8 ? tav::TextEncoding::Utf8 : tav::TextEncoding::Gbk;
    std::vector<tav::BoxId> ids;
    for (std::string& chunk : loaded.chunks) {
        const tav::BoxId id = boxes.copyTemplate();
        boxes.setWidth(id, o.width);
        boxes.setCharFormat(id, face, o.points, tav::kAutomaticColour);
        boxes.setVisible(id, true);
        boxes.setText(id, chunk, encoding);
        ids.push_back(id);
    }
    for (tav::BoxId id : ids)
        loaded.totalLines += boxes.lineCount(id);
    loaded.encoding = encoding;
    return loaded;
}

// Lays every chunk out again with QTextLayout alone and compares line starts.
int verify(const Options& o, tav::QtTextBoxes& boxes, const Loaded& loaded) {
    const QFont font = tav::MakeFont(o.face, o.points);
    tav::CharMetrics metrics;
    tav::LineBreaker reference(metrics, font, o.width - tav::QtTextBoxes::kInnerMargins);
    reference.setFastPathEnabled(false);
    int differing = 0;
    for (std::size_t i = 0; i < loaded.chunks.size(); ++i) {
        std::vector<std::int32_t> expected;
        const std::string_view chunk = loaded.chunks[i];
        std::u16string text(tav::DecodedUtf16Length(chunk, loaded.encoding), u'\0');
        tav::DecodeToUtf16Into(chunk, loaded.encoding, text.data());
        reference.breakText(text, expected);
        if (boxes.lineStarts(static_cast<tav::BoxId>(i + 1)) != expected) {
            std::printf("  box %zu: line starts differ from QTextLayout\n", i + 1);
            ++differing;
        }
    }
    return differing;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(a, "--runs") && hasValue)
            o.runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(a, "--width") && hasValue)
            o.width = std::atoi(argv[++i]);
        else if (!std::strcmp(a, "--points") && hasValue)
            o.points = std::atoi(argv[++i]);
        else if (!std::strcmp(a, "--face") && hasValue)
            o.face = argv[++i];
        else if (!std::strcmp(a, "--threads") && hasValue)
            o.threads = std::max(0, std::atoi(argv[++i]));
        else if (!std::strcmp(a, "--utf8"))
            o.utf8 = 1;
        else if (!std::strcmp(a, "--gbk"))
            o.utf8 = 0;
        else if (!std::strcmp(a, "--verify"))
            o.verify = true;
        else if (a[0] != '-' && o.path.empty())
            o.path = a;
        else
            return false;
    }
    return !o.path.empty();
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: tavrelo-bench-wrap BOOK [--runs N] [--width PX] [--points N] [--face NAME]\n"
                     "                          [--threads N] [--utf8|--gbk] [--verify]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    tav::InstallFontSubstitutions();

    const std::vector<std::string> first = readChunks(o.path, 1);
    std::ifstream sized(o.path, std::ios::binary | std::ios::ate);
    const auto fileBytes = static_cast<double>(sized.tellg());
    if (first.empty() || fileBytes <= 0) {
        std::fprintf(stderr, "tavrelo-bench-wrap: cannot read %s\n", o.path.c_str());
        return 1;
    }
    const double fileMiB = fileBytes / (1 << 20);
    const bool utf8 = o.utf8 >= 0 ? o.utf8 == 1 : looksUtf8(first.front());
    // Start-up work the first load would otherwise pay: the decoding table.
    tav::GbkToUtf16("\xD6\xD0");
    const long baseline = peakRssKiB();
    std::printf("book %s: %.1f MiB %s, box width %d, %s %d pt, %d runs\n", o.path.c_str(), fileMiB,
                utf8 ? "UTF-8" : "GBK", o.width, o.face.c_str(), o.points, o.runs);

    std::vector<double> floorTimes, iconvTimes, loadTimes, loadCpu, callerTimes;
    long lines = 0;
    std::size_t boxCount = 0;
    for (int run = 0; run < o.runs; ++run) {
        // The floor keeps what it reads and decodes, as the boxes must.
        floorTimes.push_back(seconds([&] {
            std::vector<std::string> chunks = readChunks(o.path);
            std::vector<std::u16string> texts;
            for (std::string& chunk : chunks)
                texts.push_back(utf8 ? tav::Utf8ToUtf16(chunk) : tav::GbkToUtf16(chunk));
        }));
        iconvTimes.push_back(seconds([&] {
            std::vector<std::string> chunks = readChunks(o.path);
            std::vector<std::u16string> texts;
            for (std::string& chunk : chunks)
                texts.push_back(utf8 ? QString::fromUtf8(chunk.data(), static_cast<qsizetype>(chunk.size()))
                                           .toStdU16String()
                                     : iconvGbkToUtf16(chunk));
        }));
        double cpu = 0;
        loadTimes.push_back(seconds(
            [&] {
                tav::QtTextBoxes boxes(o.threads);
                const Loaded loaded = load(o, boxes, utf8);
                lines = loaded.totalLines;
                boxCount = loaded.chunks.size();
            },
            &cpu));
        loadCpu.push_back(cpu);
        if (o.threads > 0)
            callerTimes.push_back(seconds([&] {
                tav::QtTextBoxes boxes(0);
                load(o, boxes, utf8);
            }));
    }
    const double floor = tav::bench::Median(floorTimes);
    const double loadTime = tav::bench::Median(loadTimes);
    std::printf("boxes %zu, display lines %ld\n", boxCount, lines);
    std::printf("floor: read, decode to UTF-16, keep %8.3f s\n", floor);
    std::printf("  (the same, decoding with iconv    %8.3f s)\n", tav::bench::Median(iconvTimes));
    std::printf(
        "load into boxes, %d worker thread%s  %8.3f s   ratio to floor %.2f   (processor time %.3f s)\n",
        o.threads, o.threads == 1 ? " " : "s", loadTime, loadTime / floor, tav::bench::Median(loadCpu));
    if (!callerTimes.empty())
        std::printf("load on the calling thread alone   %8.3f s   ratio to floor %.2f\n",
                    tav::bench::Median(callerTimes), tav::bench::Median(callerTimes) / floor);
    const long peak = peakRssKiB();
    std::printf("peak RSS %.1f MB, of which %.1f MB before loading (budget 2.5 x file + 60 MB = %.1f MB)\n",
                peak * 1024.0 / 1e6, baseline * 1024.0 / 1e6, 2.5 * fileBytes / 1e6 + 60);

    if (o.verify) {
        tav::QtTextBoxes boxes(o.threads);
        const Loaded loaded = load(o, boxes, utf8);
        const int differing = verify(o, boxes, loaded);
        std::printf("verify: %d of %zu boxes differ from QTextLayout\n", differing, loaded.chunks.size());
        return differing == 0 ? 0 : 1;
    }
    return 0;
}
