// The position sync's share of the GUI thread: a run's request made from a
// history of 1,000 books and its outcome applied, with 5 machines' files of
// 1,000 records each in the shared folder (the worker's own time printed
// beside it). With --place DIR it only writes such a folder, for the
// start-up benchmark's "-sync" cases.
//
//   tavrelo-bench-sync [-n RUNS] [--place DIR]
#include "bench/Median.h"
#include "bookmarks/History.h"
#include "host/fake/FakeHost.h"
#include "host/files/FileOps.h"
#include "state/Settings.h"
#include "sync/PartialMd5.h"
#include "sync/PositionSync.h"
#include "sync/PositionsFile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace tav;
using Clock = std::chrono::steady_clock;

constexpr int kBooks = 1000;
constexpr int kMachines = 5;
constexpr std::int64_t kNow = 1767225600000;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Four other machines' files (this one's is the fifth): every book, the
// newest half read further on another machine.
void writePeers(const std::string& folder, const std::vector<std::string>& keys) {
    std::filesystem::create_directories(folder + "/tavrelo-sync/positions");
    for (int m = 1; m < kMachines; ++m) {
        PositionsFile file{"peer" + std::to_string(m), "pc" + std::to_string(m), {}};
        for (int b = 0; b < kBooks; ++b) {
            const bool further = b % 2 == 0 && m == 1;
            file.records.push_back({keys[static_cast<std::size_t>(b)], "书" + std::to_string(b),
                                    further ? "55.5" : std::to_string(b % 100), "第一行", 'A',
                                    kNow - (further ? 1000 : 86400000) - b});
        }
        std::ofstream(folder + "/tavrelo-sync/positions/peer" + std::to_string(m) + ".tsv", std::ios::binary)
            << FormatPositionsFile(file);
    }
}

std::vector<std::string> makeBooks(const std::string& dir) {
    std::filesystem::create_directories(dir);
    std::vector<std::string> keys;
    for (int b = 0; b < kBooks; ++b) {
        const std::string path = dir + "/书" + std::to_string(b) + ".txt";
        const std::string text = "第" + std::to_string(b) + "本书\n" + std::string(3000, 'x');
        std::ofstream(path, std::ios::binary) << text;
        keys.push_back(MakeBookKey(PartialMd5OfBytes(text), text.size()));
    }
    return keys;
}

} // namespace

int main(int argc, char** argv) {
    int runs = 7;
    std::string placeOnly;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-n" && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (a == "--place" && i + 1 < argc)
            placeOnly = argv[++i];
    }
    const std::string work =
        std::filesystem::temp_directory_path() / ("tavrelo-bench-sync-" + std::to_string(::getpid()));
    if (!placeOnly.empty()) {
        writePeers(placeOnly, makeBooks(work + "/books"));
        std::filesystem::remove_all(work);
        return 0;
    }
    const std::vector<std::string> keys = makeBooks(work + "/books");
    std::vector<double> request, apply, steady, worker;
    for (int run = 0; run < runs; ++run) {
        const std::string home = work + "/home" + std::to_string(run);
        const std::string shared = work + "/shared" + std::to_string(run);
        std::filesystem::create_directories(home);
        writePeers(shared, keys);
        FakeHost host(home);
        App app(host);
        host.fakeSync().setWallClock(kNow);
        WriteSetting(app, "其他", "同步目录", shared);
        for (int b = kBooks - 1; b >= 0; --b) {
            const std::string path = work + "/books/书" + std::to_string(b) + ".txt";
            app.state.HistoryRecords.insert(app.state.HistoryRecords.begin(),
                                            {"书" + std::to_string(b) + "|:|" + path,
                                             "..." + std::to_string(b % 100) + "%|:|A 12-31 8:0:0"});
        }
        StartPositionSync(app);
        PositionSync& sync = PositionSyncOf(app);
        // The first pull takes 500 newer places into the history; the second finds nothing new.
        for (int pass = 0; pass < 2; ++pass) {
            const auto t0 = Clock::now();
            const SyncRequest r = MakeSyncRequest(app);
            const auto t1 = Clock::now();
            const SyncOutcome outcome = RunSyncJob(*sync.core, r);
            const auto t2 = Clock::now();
            app.state.HistoryWritten = nullptr; // the write's own run is not part of this one
            ApplySyncOutcome(app, outcome);
            const auto t3 = Clock::now();
            if (pass == 0) {
                request.push_back(ms(t1 - t0));
                worker.push_back(ms(t2 - t1));
                apply.push_back(ms(t3 - t2));
                if (outcome.applies.size() != kBooks / 2)
                    std::fprintf(stderr, "expected %d places taken, got %zu\n", kBooks / 2,
                                 outcome.applies.size());
            } else {
                steady.push_back(ms(t1 - t0) + ms(t3 - t2));
            }
        }
    }
    std::filesystem::remove_all(work);
    std::printf("pull of %d books in %d machines' files, median of %d runs:\n", kBooks, kMachines, runs);
    std::printf("  GUI thread, first pull (500 places taken): %.2f ms (request %.2f ms, applying %.2f ms)\n",
                bench::Median(request) + bench::Median(apply), bench::Median(request), bench::Median(apply));
    std::printf("  GUI thread, pull with nothing new:          %.2f ms\n", bench::Median(steady));
    std::printf("  worker thread (first pull, 1,000 books hashed): %.2f ms\n", bench::Median(worker));
    return 0;
}
