/*
 * Runs the search for a book's "toc.ncx" on real temporary directories with a fake host. A table
 * case creates its files, presets app.state.NcxPath, calls FindNcx and compares the path left
 * there. The fake host's count of pending-event runs tells how many directories the search
 * entered.
 */
#include "book/epub/FindNcx.h"

#include "host/fake/FakeHost.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tav {
namespace {

namespace fs = std::filesystem;

TEST(FindNcx, FindsTheNavigationFileBelowADirectory) {
    struct Case {
        const char* what;
        std::vector<std::string> files;
        std::string found; // relative; "" when NcxPath stays as it was
        // Counts the start directory too: "a/b/c/TOC.NCX" gives 4, for the root, a, b and c.
        int directoriesVisited;
    };
    const Case cases[] = {
        {"beside the content", {"OEBPS/toc.ncx", "OEBPS/Text/ch1.xhtml"}, "OEBPS/toc.ncx", 2},
        {"at the root, so nothing below is looked at",
         {"toc.ncx", "OEBPS/toc.ncx", "OEBPS/Text/x"},
         "toc.ncx",
         1},
        {"in upper case", {"a/b/c/TOC.NCX"}, "a/b/c/TOC.NCX", 4},
        {"the exact name before another case", {"d/TOC.NCX", "d/toc.ncx"}, "d/toc.ncx", 2},
        {"not in a hidden directory", {".hidden/toc.ncx", "x/y"}, "", 2},
        {"a directory is not the file", {"toc.ncx/x"}, "", 2},
        {"nowhere", {"OEBPS/ch1.xhtml"}, "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        for (const std::string& f : c.files) {
            fs::create_directories(fs::path(dir.file(f)).parent_path());
            dir.write(f, "x");
        }
        FakeHost host(dir.path());
        App app(host);
        // A preset value tells a search that leaves the path alone from one that clears it.
        app.state.NcxPath = "earlier";
        FindNcx(app, dir.path() + "/");
        EXPECT_EQ(app.state.NcxPath, c.found.empty() ? "earlier" : dir.file(c.found));
        EXPECT_EQ(host.pendingEventRuns(), c.directoriesVisited);
    }
}

TEST(FindNcx, DoesNotFollowLinks) {
    test::TempDir book;
    test::TempDir elsewhere;
    elsewhere.write("toc.ncx", "x");
    // One link leads to a directory holding the file, the other is itself named like it but for
    // case; neither may set the path.
    fs::create_directory_symlink(elsewhere.path(), book.file("link"));
    fs::create_symlink(elsewhere.file("toc.ncx"), book.file("TOC.ncx"));
    FakeHost host(book.path());
    App app(host);
    FindNcx(app, book.path() + "/");
    EXPECT_EQ(app.state.NcxPath, "");
}

} // namespace
} // namespace tav
