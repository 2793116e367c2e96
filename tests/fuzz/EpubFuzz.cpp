// Converts whatever archive the fuzzer makes as an EPUB book on the fake host,
// and stops the run when the conversion leaves anything in the run directory.
#include "book/epub/ConvertEpub.h"
#include "book/zip/ZipReader.h"
#include "host/fake/FakeHost.h"
#include "state/App.h"
#include "tests/fuzz/FuzzScratch.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tav;
    const std::string& scratch = fuzz::ScratchDirectory();
    const std::string run = scratch + "/run";
    std::filesystem::create_directories(run);
    const std::string book = scratch + "/book.epub";
    fuzz::WriteInput(book, data, size);

    FakeHost host(run);
    App app(host);
    app.state.ZipReader = std::make_shared<ZipReader>();
    app.state.ZipReader->SetLimits({.maxBytes = 256 << 10, .maxEntries = 100});
    app.state.BookPath = book;
    ConvertEpub(app);

    if (!fuzz::Names(run).empty() || fuzz::Names(scratch) != std::set<std::string>{"book.epub", "run"})
        std::abort(); // the unpacked book was not removed, or landed elsewhere
    return 0;
}
