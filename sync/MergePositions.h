#pragma once

#include "sync/PositionsFile.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tav {

// A record with the machine file it came from. A conflict copy a sync
// program made ("<id>.sync-conflict-….tsv") is a machine of its own.
struct MachineRecord {
    PositionRecord record;
    std::string file; // the file's name: who wrote it, as far as merging goes
    std::string name; // the writer's host name, for people
};

// One book across machines: the newest record, and the newest one from
// another machine file whose place differs from it (offered to the user).
struct MergedBook {
    MachineRecord newest;
    std::optional<MachineRecord> other;
};

struct SourceFile {
    std::string fileName;
    PositionsFile content;
};

// Merges every machine's records by book key. Newest by stamp wins (a stamp
// far ahead of wallMs ranks as the oldest); equal stamps go to the greater
// file name, so every machine picks the same record.
std::unordered_map<std::string, MergedBook> MergePositions(const std::vector<SourceFile>& files,
                                                           std::int64_t wallMs);

// The newest record of each title, for books whose content changed (a web
// novel that grew): a weaker match than the key.
// Records of the file named exclude (this machine's own) are left out.
std::unordered_map<std::string, MachineRecord>
NewestByTitle(const std::vector<SourceFile>& files, std::int64_t wallMs, const std::string& exclude = {});

} // namespace tav
