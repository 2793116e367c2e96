// Opens, lists and unpacks whatever archive the fuzzer makes, and stops the
// run when anything lands beside the target directory.
#include "book/zip/ZipReader.h"
#include "tests/fuzz/FuzzScratch.h"

#include <cstdlib>
#include <filesystem>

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
    const std::set<std::string> names = fuzz::Names(scratch);
    if (names != std::set<std::string>{"archive.zip", "out"} && names != std::set<std::string>{"archive.zip"})
        std::abort(); // something was written outside the target
    std::error_code ignored;
    std::filesystem::remove_all(target, ignored);
    return 0;
}
