// Runs tavrelo-inspect as a user would, on a small book, and reads what it prints.

#include "tests/book/zip/ArchiveWriter.h"
#include "tests/support/Fifo.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

namespace tav {
namespace {

// What one run of the tool left behind: its exit code, or -1 if it could not be started or did not
// exit normally, and both output streams kept apart.
struct ToolRun {
    int code;
    std::string out;
    std::string err;
};

// Gives each test its own directory with one small UTF-8 book, and run() to start the tool through
// the shell.
struct InspectTool : ::testing::Test {
    test::TempDir dir;
    std::string bookPath;
    std::string environment; // put before the command, e.g. "TMPDIR=... "

    InspectTool() {
        // Seven display lines: six of text and the empty one after the last break.
        dir.write("书.txt", "第一章 开端\r\n　　正文第一段。\r\n\r\n第二章 继续\r\n　　正文第二段。\r\n"
                            "第三章：结局\r\n　　全书完。\r\n");
        bookPath = dir.file("书.txt");
    }

    // Four lines a page: 100 pixels high, no status line, 10 points.
    ToolRun run(const std::string& arguments) {
        // The shell splits this string, so the paths put in here are quoted, while arguments go in
        // as they are and callers quote their own. The environment text must come first to act on
        // the command. popen's pipe carries standard output only, hence the file for standard
        // error.
        const std::string command = environment + "'" + TAVRELO_INSPECT + "' --height 100 --no-title-bar " +
                                    arguments + " 2>'" + dir.file("stderr") + "'";
        ToolRun r{-1, {}, {}};
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe)
            return r;
        char buffer[4096];
        // Reads until fread returns 0, so output longer than the buffer is collected whole and the
        // tool is not stopped by a full pipe.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            r.out.append(buffer, n);
        const int status = ::pclose(pipe);
        // pclose returns a wait status and not the exit code itself, which has to be unpacked.
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // Read only after pclose has waited for the command, when the error text is complete.
        r.err = dir.read("stderr");
        return r;
    }
    std::string book() const { return "'" + bookPath + "'"; }
};

// At 10 points a line is 10 * 96 / 72 * 1.6 = 21.3 pixels high, so 100 pixels hold 4 lines, and 7
// lines need 2 pages.
TEST_F(InspectTool, PrintsTheLayout) {
    const ToolRun r = run("info " + book());
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "chunks 1\nlines 7\nlines_per_page 4\npages 2\nencoding UTF-8\n");

    // Narrower pages wrap more; a larger font fits fewer lines.
    const ToolRun narrow = run("--width 100 info " + book());
    // "lines " with its space cannot match lines_per_page; the 6 skips these six characters to
    // reach the number.
    EXPECT_GT(std::stoi(narrow.out.substr(narrow.out.find("lines ") + 6)), 7);
    // The later --height replaces the 100 that run() passes. A line is now 42.7 pixels high, and
    // 500 / 42.7 = 11.7 is rounded down to 11.
    const ToolRun large = run("--height 500 --font-size 20 info " + book());
    EXPECT_NE(large.out.find("lines_per_page 11\n"), std::string::npos)
        << large.out; // 500 / (20 * 96 / 72 * 1.6)
}

// The empty line between the chapters is gone from page 1, as break runs collapse. Page 2 holds
// the remaining three lines, the last of them empty, hence the two line ends. Page numbers start
// at 1; 0 and 3 give exit code 1 and print nothing.
TEST_F(InspectTool, PrintsPagesAndRefusesOthers) {
    const struct {
        const char* page;
        int code;
        std::string out;
    } cases[] = {
        {"1", 0, "第一章 开端\n　　正文第一段。\n第二章 继续\n　　正文第二段。\n"},
        {"2", 0, "第三章：结局\n　　全书完。\n\n"},
        {"3", 1, ""},
        {"0", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const ToolRun r = run(std::string("page ") + book() + " " + c.page);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out, c.out);
    }
}

// The titles of a CR LF book end in a CR. The plain listing leaves it out and --raw prints it.
TEST_F(InspectTool, PrintsChaptersInUtf8OrAsTheProgramsBytes) {
    const ToolRun r = run("chapters " + book());
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "第一章 开端\n第二章 继续\n第三章：结局\n");
    const ToolRun raw = run("--raw chapters " + book());
    EXPECT_EQ(raw.out, "第一章 开端\r\n第二章 继续\r\n第三章：结局\r\n");
}

// A text that does not occur is a regular answer, page 0 with exit code 0, and not a failure.
TEST_F(InspectTool, FindsTheFirstPageShowingAText) {
    const struct {
        const char* text;
        std::string out;
    } cases[] = {{"第一章", "1\n"}, {"正文第二段", "1\n"}, {"全书完", "2\n"}, {"不在书里", "0\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ToolRun r = run("find " + book() + " '" + c.text + "'");
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, c.out);
    }
}

// Exit code 1 means the book or page could not be shown, 2 that the command line was wrong: here
// an unknown command, a missing page number and an option without its number.
TEST_F(InspectTool, FailsOnABookItCannotLoadOrAWrongCommandLine) {
    const ToolRun missing = run("info '" + dir.file("missing.txt") + "'");
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("载入TXT失败！"), std::string::npos);

    dir.write("empty.txt", "");
    EXPECT_EQ(run("page '" + dir.file("empty.txt") + "' 1").code, 1);
    EXPECT_EQ(run("pages " + book()).code, 2);
    EXPECT_EQ(run("page " + book()).code, 2);
    EXPECT_EQ(run("--width info " + book()).code, 2);
}

TEST_F(InspectTool, EndsAndLeavesNoTemporaryDirectoryWhateverTheBook) {
    const std::string tmp = dir.file("tmp");
    std::filesystem::create_directory(tmp);
    // The tool's temporary files go into a directory of their own that can be searched afterwards.
    // timeout ends a hanging run after 60 seconds with its own exit code, 124, which matches no
    // row.
    environment = "TMPDIR='" + tmp + "' timeout 60 ";
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here.
    ASSERT_TRUE(test::MakeFifo(dir.file("pipe.txt")));
    const struct {
        const char* what;
        std::string arguments;
        int code;
    } cases[] = {
        {"a font size fonts cannot render", "--height 500 --font-size 49152 info " + book(), 0},
        {"a FIFO named like a book", "info '" + dir.file("pipe.txt") + "'", 1},
        {"a missing book", "info '" + dir.file("missing.txt") + "'", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(c.arguments).code, c.code);
        for (const auto& entry : std::filesystem::directory_iterator(tmp))
            EXPECT_FALSE(entry.path().filename().string().starts_with("tavrelo-inspect")) << entry.path();
    }
}

TEST_F(InspectTool, ListsAnArchiveAndOpensAnEpub) {
    {
        // The writer lives in its own block and is closed before the tool opens the archive.
        test::ArchiveWriter zip(dir.file("a.zip"));
        zip.add("mimetype", "application/epub+zip").add("OEBPS/", "").add("OEBPS/Text/ch1.xhtml", "<p>x</p>");
        ASSERT_TRUE(zip.close());
    }
    const ToolRun list = run("zip-list '" + dir.file("a.zip") + "'");
    EXPECT_EQ(list.code, 0);
    // The number after the name is the size in bytes: 20 for the media type text, 8 for "<p>x</p>"
    // below. Directory and file name are separate columns.
    EXPECT_NE(list.out.find("mimetype\t20\t"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("OEBPS/Text\tch1.xhtml\t8\t"), std::string::npos) << list.out;
    EXPECT_EQ(run("zip-list " + book()).code, 1); // not an archive

    // An archive without a navigation file has no text to show.
    const ToolRun epub = run("info '" + dir.file("a.zip") + "'");
    EXPECT_EQ(epub.code, 1);
    EXPECT_NE(epub.err.find("载入TXT失败！"), std::string::npos);
}

} // namespace
} // namespace tav
