/*
 * Carries out one sync run on a SyncCore. State from earlier runs is loaded once, the store is
 * obtained and each book is given its content key. A push then folds the history into this
 * machine's records and writes them; a pull merges the other machines' files and sorts the result
 * into places to apply and places to offer. The push comes first, so that the merge sees this
 * machine's latest places. Own and adopted records stay apart, so a place taken from elsewhere is
 * not stamped again as this machine's.
 */
#include "sync/SyncJob.h"

#include "host/files/AtomicWrite.h"
#include "host/files/FileOps.h"
#include "host/files/MachineFacts.h"
#include "sync/MergePositions.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace tav {

namespace {

// The history's time stamps have whole seconds: one this close to now is the
// save that asked for this run, and gets a stamp of the hybrid clock.
constexpr std::int64_t kJustSavedMs = 2000;

std::string ownCopyPath(const SyncCore& core) {
    return core.runDirectory + "/SyncPositions.tsv";
}

std::string adoptedPath(const SyncCore& core) {
    return core.runDirectory + "/SyncAdopted.tsv";
}

std::string keysPath(const SyncCore& core) {
    return core.runDirectory + "/SyncKeys.tsv";
}

// The records start in key order and the sort is stable, so equal stamps keep that order and the
// same records give the same bytes. RunSyncJob relies on this to skip a write when nothing
// changed.
PositionsFile ownFile(const SyncCore& core) {
    PositionsFile file{core.me.id, core.me.name, {}};
    for (const auto& [key, record] : core.own)
        file.records.push_back(record);
    // Newest first, as a person reading the file would look for them.
    std::stable_sort(file.records.begin(), file.records.end(),
                     [](const PositionRecord& a, const PositionRecord& b) { return a.stamp > b.stamp; });
    return file;
}

void loadOnce(SyncCore& core, std::int64_t wallMs) {
    if (core.loaded)
        return;
    // Set before the reading, so a file that does not parse leaves its map empty and is not tried
    // again by later runs.
    core.loaded = true;
    if (core.me.id.empty())
        core.me = EnsureMachineIdentity(core.runDirectory + "/SyncMachine.txt", SystemMachineId(),
                                        SystemHostName(), RandomHexId);
    core.keys.Load(keysPath(core));
    if (const auto file = ParsePositionsFile(ReadFileBytes(ownCopyPath(core), kMaxPeerFileBytes))) {
        for (const PositionRecord& r : file->records) {
            core.own[r.key] = r;
            // The clock learns of this machine's earlier stamps from the records; no other clock
            // state is loaded here.
            core.clock.Observe(r.stamp, wallMs);
        }
    }
    if (const auto file = ParsePositionsFile(ReadFileBytes(adoptedPath(core), kMaxPeerFileBytes)))
        for (const PositionRecord& r : file->records)
            core.adopted[r.key] = r;
}

// Uses the positions format under this machine's name, but the stamps inside remain those the
// other machines gave.
void saveAdopted(const SyncCore& core) {
    PositionsFile file{core.me.id, core.me.name, {}};
    for (const auto& [key, record] : core.adopted)
        file.records.push_back(record);
    WriteFileAtomic(adoptedPath(core), FormatPositionsFile(file), AtomicLinks::Replace);
}

// This machine's records follow the history: a place that changed gets a
// new stamp; a book first shared takes the history's own time of saving.
void updateOwnRecords(SyncCore& core, const SyncRequest& request,
                      const std::vector<std::optional<std::string>>& keys) {
    // keys[i] belongs to books[i]. A book without a key cannot be matched across machines, and one
    // outside the history has no place to share.
    for (std::size_t i = 0; i < request.books.size(); ++i) {
        const SyncBook& book = request.books[i];
        if (!keys[i] || !book.inHistory)
            continue;
        const auto taken = core.adopted.find(*keys[i]);
        // Remembered because the entry may be erased below, while the choice of stamp still
        // depends on it.
        const bool hadAdopted = taken != core.adopted.end();
        if (hadAdopted) {
            if (taken->second.percent == book.percent && taken->second.kind == book.kind)
                continue; // the place another machine gave: not this machine's to share as its own
            // The history has left the adopted place, so from here on the book is this machine's
            // own again.
            core.adopted.erase(taken);
        }
        const auto it = core.own.find(*keys[i]);
        // An unchanged place keeps its stamp; a new one on each run would make an old place beat
        // newer ones elsewhere. An empty anchor does not wipe the one already known.
        if (it != core.own.end() && it->second.percent == book.percent && it->second.kind == book.kind) {
            if (!book.anchor.empty())
                it->second.anchor = book.anchor;
            it->second.title = book.title;
            continue;
        }
        PositionRecord record{*keys[i], book.title, book.percent, book.anchor, book.kind, 0};
        const std::int64_t saved = SavedAtToMs(book.savedAt, request.wallMs);
        // With wallMs at 1000000, a first-shared place saved at 997000 keeps that time, while one
        // saved at 998000 goes to the clock. An unreadable time comes back as 0 and is kept as 0.
        if (it == core.own.end() && !hadAdopted && saved < request.wallMs - kJustSavedMs) {
            // A place saved before sharing began: as old as the history says.
            record.stamp = saved;
            core.clock.Observe(saved, request.wallMs);
        } else {
            // A place that replaces an own or adopted one takes its stamp from the clock, since
            // the history's whole seconds could fall behind the stamp being replaced.
            record.stamp = core.clock.Next(request.wallMs);
            // The same percentage gets here only when the kind changed, as when an automatic save
            // becomes a bookmark, so the old anchor still fits the page.
            if (record.anchor.empty() && it != core.own.end() && it->second.percent == book.percent)
                record.anchor = it->second.anchor;
        }
        core.own[*keys[i]] = std::move(record);
    }
}

// The first error stays: a failed push is not overwritten by a failed listing after it.
void note(SyncOutcome& outcome, const StoreAnswer& answer) {
    if (outcome.error.empty())
        outcome.error = answer.error.empty() ? std::string("无法连接同步位置") : answer.error;
}

bool isPositionsFileName(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".tsv") == 0;
}

} // namespace

std::string OwnFileName(const MachineIdentity& me) {
    return me.id + ".tsv";
}

std::int64_t SavedAtToMs(const std::string& savedAt, std::int64_t wallMs) {
    int month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char end = 0;
    // The last %c catches trailing text: "3-14 9:5:26" fills five values, "3-14 9:5:26x" fills six
    // and is refused.
    if (std::sscanf(savedAt.c_str(), "%d-%d %d:%d:%d%c", &month, &day, &hour, &minute, &second, &end) != 5 ||
        month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 60)
        return 0;
    const std::time_t now = static_cast<std::time_t>(wallMs / 1000);
    std::tm local{};
    if (!localtime_r(&now, &local))
        return 0;
    // The stamp has no year, so this year is tried first and then the last. On 2 January, "12-31
    // 23:50:00" would lie ahead of now and so becomes last year's.
    for (int back = 0; back <= 1; ++back) {
        std::tm t{};
        t.tm_year = local.tm_year - back;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = second;
        // Lets mktime work out whether summer time applied on that date.
        t.tm_isdst = -1;
        const std::time_t when = std::mktime(&t);
        if (when != static_cast<std::time_t>(-1) && when <= now)
            return static_cast<std::int64_t>(when) * 1000;
    }
    return 0;
}

SyncOutcome RunSyncJob(SyncCore& core, const SyncRequest& request) {
    SyncOutcome outcome;
    loadOnce(core, request.wallMs);
    // A maker that gives nothing leaves the store empty, so the next run tries again.
    if (!core.store && core.makeStore)
        core.store = core.makeStore();
    if (!core.store) {
        outcome.pushFailed = outcome.pullFailed = true;
        outcome.error = "无法连接同步位置";
        return outcome;
    }
    std::vector<std::optional<std::string>> keys;
    keys.reserve(request.books.size());
    // Books without a key still get an entry, which keeps both lists in step.
    for (const SyncBook& book : request.books)
        keys.push_back(core.keys.KeyOf(book.path));
    if (core.keys.Changed())
        core.keys.Save(keysPath(core));

    const std::string ownName = OwnFileName(core.me);
    if (request.push) {
        // updateOwnRecords can only remove adopted entries, so comparing sizes is enough to see a
        // change.
        const std::size_t adoptedBefore = core.adopted.size();
        updateOwnRecords(core, request, keys);
        if (core.adopted.size() != adoptedBefore)
            saveAdopted(core);
        const std::string bytes = FormatPositionsFile(ownFile(core));
        // Written before the store is tried and whatever it answers, so the new stamps outlast a
        // failed push.
        WriteFileAtomic(ownCopyPath(core), bytes, AtomicLinks::Replace);
        if (bytes != core.lastWritten) {
            const StoreAnswer written = core.store->writeWhole("positions/" + ownName, bytes);
            if (written.status == StoreStatus::Done) {
                // Moves on only after success, so a failed push is repeated by the next one even
                // if the records stay the same.
                core.lastWritten = bytes;
            } else {
                outcome.pushFailed = true;
                note(outcome, written);
            }
        }
    }

    if (!request.pull)
        return outcome;
    // Every machine's file; ours from memory, which is what it holds.
    std::vector<SourceFile> files{{ownName, ownFile(core)}};
    std::vector<std::string> names;
    const StoreAnswer listed = core.store->list("positions", names);
    // A failed listing is reported but does not end the run; without names, the merge has this
    // machine's file alone.
    if (listed.status == StoreStatus::Failed) {
        outcome.pullFailed = true;
        note(outcome, listed);
    }
    // Makes the choice of files under the kMaxPeerFiles limit independent of the listing's order.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (name == ownName || !isPositionsFileName(name) || outcome.peerFiles >= kMaxPeerFiles)
            continue;
        std::string bytes;
        const StoreAnswer read = core.store->read("positions/" + name, bytes, kMaxPeerFileBytes);
        if (read.status != StoreStatus::Done)
            continue; // a file too large, or gone meanwhile: the others still count
        if (auto content = ParsePositionsFile(bytes)) {
            ++outcome.peerFiles;
            for (const PositionRecord& r : content->records)
                core.clock.Observe(r.stamp, request.wallMs);
            files.push_back({name, std::move(*content)});
        }
    }

    bool adoptedChanged = false;
    const auto merged = MergePositions(files, request.wallMs);
    const auto titles = NewestByTitle(files, request.wallMs, ownName);
    for (std::size_t i = 0; i < request.books.size(); ++i) {
        const SyncBook& book = request.books[i];
        if (!keys[i])
            continue;
        // Empty for a book outside the history, so another machine's percentage counts as
        // different.
        std::string current = book.inHistory ? book.percent : std::string();
        const auto found = merged.find(*keys[i]);
        // This machine's file is in the merge too, so finding the key does not yet mean that
        // another machine has the book.
        const bool peersHaveIt =
            found != merged.end() && (found->second.newest.file != ownName || found->second.other);
        if (!peersHaveIt) {
            // No other machine knows this content: a book that changed there
            // (a web novel that grew) is matched by its title, and only offered.
            const auto byTitle = titles.find(book.title);
            if (byTitle != titles.end() && byTitle->second.record.key != *keys[i] &&
                byTitle->second.record.percent != current)
                outcome.offers[book.path] = {byTitle->second.record.percent, byTitle->second.name, true};
            continue;
        }
        const MachineRecord& newest = found->second.newest;
        const std::int64_t stamp = RankedStamp(newest.record.stamp, request.wallMs);
        const auto own = core.own.find(*keys[i]);
        const auto taken = core.adopted.find(*keys[i]);
        // Being later than the own record is not enough: with own 100 and adopted 200, a ranked
        // stamp of 200 is not applied again, but 250 is.
        const bool newer = newest.file != ownName && stamp > 0 &&
                           (own == core.own.end() || stamp > own->second.stamp) &&
                           (taken == core.adopted.end() || stamp > taken->second.stamp);
        if (newer && newest.record.percent != current) {
            outcome.applies.push_back({book.path, current, newest.record, newest.name});
            // Lets the next push recognise the place as adopted. If the history holds a different
            // one by then, that push drops this entry.
            core.adopted[*keys[i]] = newest.record;
            adoptedChanged = true;
            // Without this, the place just applied would also be offered below.
            current = newest.record.percent;
        }
        // The offer: the newest other machine's place that differs from ours.
        const MachineRecord* offer = nullptr;
        if (newest.file != ownName && newest.record.percent != current)
            offer = &newest;
        else if (found->second.other && found->second.other->file != ownName &&
                 found->second.other->record.percent != current)
            offer = &*found->second.other;
        if (offer)
            outcome.offers[book.path] = {offer->record.percent, offer->name, false};
    }
    // A replaced entry leaves the map's size as it was, hence a flag here and not a comparison of
    // sizes.
    if (adoptedChanged)
        saveAdopted(core);
    std::sort(outcome.applies.begin(), outcome.applies.end(),
              [](const SyncApply& a, const SyncApply& b) { return a.record.stamp < b.record.stamp; });
    return outcome;
}

} // namespace tav
