#pragma once

#include "state/App.h"
#include "sync/SyncJob.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tav {

// The position sync as the GUI thread holds it: whether it is on, the core a
// run works on, the runs asked for meanwhile, and what the last run found.
class PositionSync {
public:
    bool enabled = false;
    std::shared_ptr<SyncCore> core;
    bool running = false;
    bool again = false;   // asked for while a run was on: one more after it
    int retryDelayMs = 0; // the back-off of a failed push, 0 when none waits
    bool retryWaiting = false;
    // The settings window's line: when the last run succeeded, or what failed.
    std::string status;
    // The book opened last and its page then: a newer place from another
    // machine may move it there until the user turns a page.
    std::string openedPath;
    int openedPage = 0;
    std::int64_t openedAtMs = 0;
    // Runs finished, for tests and the benchmark.
    int runs = 0;
};

PositionSync& PositionSyncOf(App& app);

// "其他": "同步目录" (a folder) or "同步地址" (a WebDAV address) with "同步用户".
inline constexpr const char* kSyncFolderKey = "同步目录";
inline constexpr const char* kSyncAddressKey = "同步地址";
inline constexpr const char* kSyncUserKey = "同步用户";

// Reads the settings and makes the machine's identity and the store, and from
// then on every write of "Bookmark.lst" asks for a run; false (the sync
// stays off) when neither place is set.
bool StartPositionSync(App& app);
// Asks for a run: this machine's file brought up to date from the history,
// then every machine's file merged into it. Never waits: a run goes on the
// worker thread, and one asked for while another runs follows it. A run
// asked for with a delay starts then (start-up's, so the first page comes first).
void RequestSync(App& app, int delayMs = 0);
// The book just opened (after its first page is shown).
void NoteBookOpened(App& app);
// What a run found, on the GUI thread: newer places from other machines go
// into the history the way a save does (and move the book just opened, until
// the user turns a page), differing ones are offered under their books.
void ApplySyncOutcome(App& app, const SyncOutcome& outcome);
// At exit: the last run, on this thread, after the worker's current one.
void FinishPositionSync(App& app);

// The history as the sync sees it (the open book with the first line of its page).
SyncRequest MakeSyncRequest(App& app);

} // namespace tav
