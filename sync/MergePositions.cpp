/*
 * Folds the records of all machine files into one result per book key, or per title as the weaker
 * match. Both functions rank candidates with newer, so the outcome does not depend on the order in
 * which differently named files are listed.
 */
#include "sync/MergePositions.h"

#include "sync/HybridClock.h"

namespace tav {

namespace {

bool newer(const MachineRecord& a, const MachineRecord& b, std::int64_t wallMs) {
    const std::int64_t sa = RankedStamp(a.record.stamp, wallMs);
    const std::int64_t sb = RankedStamp(b.record.stamp, wallMs);
    // Two far-future stamps both rank as 0, so they too are decided by file name. Within one file
    // equal ranks make neither newer, and the record met first stays.
    return sa != sb ? sa > sb : a.file > b.file;
}

} // namespace

std::unordered_map<std::string, MergedBook> MergePositions(const std::vector<SourceFile>& files,
                                                           std::int64_t wallMs) {
    // First the newest of every book, then the runner-up against it.
    std::unordered_map<std::string, MergedBook> books;
    for (const SourceFile& f : files) {
        for (const PositionRecord& r : f.content.records) {
            MachineRecord candidate{r, f.fileName, f.content.name};
            // For a key already present try_emplace changes nothing, and the comparison below
            // decides.
            auto [it, fresh] = books.try_emplace(r.key, MergedBook{candidate, std::nullopt});
            if (!fresh && newer(candidate, it->second.newest, wallMs))
                it->second.newest = std::move(candidate);
        }
    }
    // The runner-up needs a second pass because it is measured against the final newest record,
    // which is unknown until every file has been seen.
    for (const SourceFile& f : files) {
        for (const PositionRecord& r : f.content.records) {
            MergedBook& book = books.at(r.key);
            // Percentages are compared as text, so "26.9" and "26.90" count as different places.
            if (f.fileName == book.newest.file || r.percent == book.newest.record.percent)
                continue;
            MachineRecord candidate{r, f.fileName, f.content.name};
            if (!book.other || newer(candidate, *book.other, wallMs))
                book.other = std::move(candidate);
        }
    }
    return books;
}

std::unordered_map<std::string, MachineRecord>
NewestByTitle(const std::vector<SourceFile>& files, std::int64_t wallMs, const std::string& exclude) {
    std::unordered_map<std::string, MachineRecord> titles;
    for (const SourceFile& f : files) {
        if (f.fileName == exclude)
            continue;
        for (const PositionRecord& r : f.content.records) {
            // Untitled records would otherwise all compete for one empty title.
            if (r.title.empty())
                continue;
            MachineRecord candidate{r, f.fileName, f.content.name};
            auto [it, fresh] = titles.try_emplace(r.title, candidate);
            if (!fresh && newer(candidate, it->second, wallMs))
                it->second = std::move(candidate);
        }
    }
    return titles;
}

} // namespace tav
