#pragma once

#include "host/api/SyncServices.h"
#include "sync/BookKeys.h"
#include "sync/HybridClock.h"
#include "sync/MachineId.h"
#include "sync/PositionsFile.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tav {

// What the sync keeps between its runs. A run owns it while it works on the
// worker thread; the GUI thread touches it only between runs.
struct SyncCore {
    MachineIdentity me; // read or made by the first run
    std::string runDirectory;
    std::unique_ptr<SyncStore> store;
    // Makes the store on the worker's first run (a password lookup may take a while).
    std::function<std::unique_ptr<SyncStore>()> makeStore;
    BookKeys keys;
    // This machine's own records by book key, kept as "SyncPositions.tsv" in
    // the run directory, so a start without the shared place still knows
    // which places were already shared and when.
    std::map<std::string, PositionRecord> own;
    // Places this machine's history took from another machine, by book key
    // ("SyncAdopted.tsv"). They are not written as this machine's own: its
    // file keeps the place it had, so the others still offer it.
    std::map<std::string, PositionRecord> adopted;
    bool loaded = false;
    std::string lastWritten; // the bytes the shared place last took
    HybridClock clock;
};

// A book of the history as the GUI thread saw it when the run was asked for.
struct SyncBook {
    std::string path;
    std::string title;
    std::string percent; // as in the position record
    char kind = 'A';
    std::string savedAt; // the history's own time stamp, "3-14 9:5:26"
    std::string anchor;  // the first line of the page shown, for the open book
    bool inHistory = true;
};

struct SyncRequest {
    std::vector<SyncBook> books;
    bool push = false;
    bool pull = true; // false at exit: nothing would be shown of what came in
    std::int64_t wallMs = 0;
};

// Another machine's newer place for a book of this machine.
struct SyncApply {
    std::string path;
    std::string oldPercent; // what the history held; the apply is dropped if that changed meanwhile
    PositionRecord record;
    std::string fromName;
};

// A differing place from another machine, offered under the book.
struct SyncOffer {
    std::string percent;
    std::string fromName;
    bool byTitle = false; // the book's content differs: matched by title only
};

struct SyncOutcome {
    std::vector<SyncApply> applies;          // oldest first
    std::map<std::string, SyncOffer> offers; // by path
    bool pushFailed = false;
    bool pullFailed = false;
    std::string error;
    int peerFiles = 0;
};

// The positions file's name in the shared place, and the largest peer file read.
std::string OwnFileName(const MachineIdentity& me);
inline constexpr std::size_t kMaxPeerFileBytes = 4u << 20;
inline constexpr int kMaxPeerFiles = 256;

// One run: (push) this machine's file brought up to date with the history
// and written; then every machine's file read and merged. Runs on the worker
// thread; touches nothing but core and the shared place.
SyncOutcome RunSyncJob(SyncCore& core, const SyncRequest& request);

// The history's "M-D h:m:s" read as the latest such moment not after wallMs
// (local time), in milliseconds since 1970; 0 when it is no such stamp.
std::int64_t SavedAtToMs(const std::string& savedAt, std::int64_t wallMs);

} // namespace tav
