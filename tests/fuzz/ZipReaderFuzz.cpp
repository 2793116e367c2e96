// Opens, lists and unpacks whatever archive the fuzzer makes, and stops the
// run when anything lands beside the target directory, or when writer threads
// unpack it otherwise than one thread does.
#include "book/zip/ZipReader.h"
#include "tests/fuzz/FuzzScratch.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

// Every path below root, with a regular file's bytes ("/" for a directory).
std::map<std::string, std::string> tree(const std::string& root) {
    // A root that does not exist sets error instead of throwing, so the loop does not run and the
    // map is empty. unpack needs this for archives that do not open or that write nothing.
    std::map<std::string, std::string> found;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::string name = std::filesystem::relative(it->path(), root, error).string();
        if (it->is_directory(error)) {
            found[name] = "/";
        } else {
            std::ifstream in(it->path(), std::ios::binary);
            found[name] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return found;
}

// The defaulted comparison takes in the result, the counts and the unpacked tree, so a single !=
// covers all that two runs could do differently.
struct Unpacked {
    int result, total, done, damaged;
    std::map<std::string, std::string> files;
    bool operator==(const Unpacked&) const = default;
};

// Unpacks the archive with a reader of its own and removes the target again, so that the next run
// meets no existing files and the results can be compared.
Unpacked unpack(const std::string& archive, const std::string& target, int threads, bool skipDamaged) {
    tav::ZipReader reader;
    // At most 256 << 10 = 262144 bytes and 100 entries, so that a small input cannot ask for
    // endless output.
    reader.SetLimits({.maxBytes = 256 << 10, .maxEntries = 100});
    reader.SetWriterThreads(threads);
    reader.SetSkipDamagedEntries(skipDamaged);
    // Zeroed, because an archive that does not open leaves the numbers unset, and two such runs
    // must compare equal.
    Unpacked u{};
    if (reader.Open(archive)) {
        std::string filter;
        u.result = reader.ExtractAll(target, filter, u.total, u.done);
        u.damaged = reader.DamagedEntries();
    }
    // Taken whatever the result was, so files left by a failed extraction are compared too.
    u.files = tree(target);
    std::error_code ignored;
    std::filesystem::remove_all(target, ignored);
    return u;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tav;
    const std::string& scratch = fuzz::ScratchDirectory();
    const std::string archive = scratch + "/archive.zip";
    const std::string target = scratch + "/out";
    fuzz::WriteInput(archive, data, size);

    ZipReader reader;
    reader.SetLimits({.maxBytes = 256 << 10, .maxEntries = 100});
    if (reader.Open(archive)) {
        reader.GetEntryCount();
        reader.GetGlobalComment();
        std::vector<ZipEntryInfo> list;
        std::string filter = "OEBPS/";
        reader.ListEntries(list, filter, true);
        filter.clear();
        reader.ListEntries(list, filter, false);

        int total = 0;
        int done = 0;
        reader.ExtractAll(target, filter, total, done);
        // Again over what is there now, asking about every existing file.
        int answer = 0;
        // Conflicts are answered 0, 1, 2, 3, 4, 5 and then 0 again; the count runs on through the
        // whole extraction.
        reader.SetCallback(kZipConflictCallback, [&] {
            ZipEntryInfo existing, entry;
            reader.GetConflict(existing, entry);
            reader.SetConflictAction(answer++ % 6);
        });
        reader.SetCallback(kZipProgressCallback, [](int, int) {});
        filter = list.empty() ? "" : list.front().Name;
        reader.ExtractAll(target, filter, total, done);
        reader.Close();
    }
    // The target may be absent, when nothing was unpacked, so two sets of names are accepted.
    const std::set<std::string> names = fuzz::Names(scratch);
    if (names != std::set<std::string>{"archive.zip", "out"} && names != std::set<std::string>{"archive.zip"})
        std::abort(); // something was written outside the target
    std::error_code ignored;
    // Must go before the comparison below, or the first unpack would start over these files.
    std::filesystem::remove_all(target, ignored);

    // One thread against four, first with damaged entries not skipped, then with them skipped.
    for (const bool skip : {false, true})
        if (unpack(archive, target, 1, skip) != unpack(archive, target, 4, skip))
            std::abort(); // writer threads unpacked it otherwise
    return 0;
}
