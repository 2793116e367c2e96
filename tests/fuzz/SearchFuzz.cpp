// Searches whatever book the fuzzer makes for whatever text it makes, on the
// fake host, and stops the run when a hit points outside the text its box
// holds, or the hits leave book order. The first byte picks the book's
// encoding (a UTF-8 or UTF-16 mark, or none: GBK, Big5 or UTF-8 as detected)
// and its piece size; the second the needle's length.
#include "book/BookSearch.h"
#include "book/BookText.h"
#include "book/LoadBook.h"
#include "host/fake/FakeHost.h"
#include "pages/PagePainter.h"
#include "state/App.h"
#include "tests/fuzz/FuzzScratch.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tav;
    if (size < 2)
        return 0;
    const std::uint8_t mode = data[0];
    const std::size_t needleBytes = std::min<std::size_t>(data[1] % 16, size - 2);
    const std::string needle(reinterpret_cast<const char*>(data + 2), needleBytes);
    std::string bytes = mode % 4 == 1 ? "\xEF\xBB\xBF" : mode % 4 == 2 ? "\xFF\xFE" : "";
    bytes.append(reinterpret_cast<const char*>(data + 2 + needleBytes), size - 2 - needleBytes);

    const std::string& scratch = fuzz::ScratchDirectory();
    const std::string run = scratch + "/run";
    std::filesystem::create_directories(run);
    const std::string book = scratch + "/book.txt";
    fuzz::WriteInput(book, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());

    FakeHost host(run);
    App app(host);
    AppState& s = app.state;
    s.WindowWidth = 200;
    s.FontSize = 10;
    s.LinesPerPage = 5;
    s.BookPath = book;
    if (!LoadBook(app, book, 16 + (mode >> 2) * 8))
        return 0;
    SearchBook(app, needle, [] {});

    // The chunks' lengths in units, as the boxes hold them.
    std::vector<std::size_t> units;
    BookText text(s);
    std::u16string chunk;
    while (text.next(chunk))
        units.push_back(chunk.size());
    const std::vector<SearchHit>& hits = s.Search.hits;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const SearchHit& h = hits[i];
        const auto c = static_cast<std::size_t>(h.chunk);
        if (h.chunk < 0 || c >= units.size() || h.offset < 0 || h.length <= 0 ||
            static_cast<std::size_t>(h.offset) + static_cast<std::size_t>(h.length) > units[c] ||
            (h.tailUnits > 0 &&
             (c + 1 >= units.size() || static_cast<std::size_t>(h.tailUnits) > units[c + 1])))
            std::abort(); // a hit outside its text
        if (i > 0 && (hits[i - 1].chunk > h.chunk ||
                      (hits[i - 1].chunk == h.chunk && hits[i - 1].offset + hits[i - 1].length > h.offset)))
            std::abort(); // out of order, or overlapping
        if (i < 8) {
            s.Search.current = static_cast<int>(i);
            ShowPage(app, PageOfHit(app, h)); // the hit underlined
        }
    }
    return 0;
}
