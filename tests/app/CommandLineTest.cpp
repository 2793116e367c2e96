/*
 * Checks command line handling from parsing to exit code, without opening a reader window. A table
 * of argument lists drives the parser, and the other tests compare the help with the command
 * table, tell a finished command line from one that lets the reader start, and check the book's
 * path. The test that changes the environment puts it back, so the tests do not depend on their
 * order.
 */
#include "app/CommandLine.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sstream>

namespace tav {

namespace {

using Action = CommandLine::Action;

// The command is compared only in Remote rows, so the default in the others has no meaning.
struct Case {
    std::vector<std::string> arguments;
    Action action;
    std::string book;
    RemoteCommand command = RemoteCommand::Boss;
};

} // namespace

// The same rules hold before Qt has taken its options and after (when they
// are gone): Qt's options never become a book, unknown ones are an error.
TEST(CommandLine, ParsesBooksCommandsAndOptions) {
    // An option must take its argument along: in "-platform xcb", the word "xcb" would otherwise
    // become the book. After "--" the same words are plain names, and the first one is the book.
    const Case cases[] = {
        {{}, Action::Start, ""},
        {{"/b/x.txt"}, Action::Start, "/b/x.txt"},
        {{"a.txt", "b.txt"}, Action::Start, "a.txt"}, // the first book counts
        {{"--", "--boss"}, Action::Start, "--boss"},  // a book of that name
        {{"-"}, Action::Start, "-"},
        {{"--help"}, Action::Help, ""},
        {{"-h", "--boss"}, Action::Help, ""},
        {{"--version", "a.txt"}, Action::Version, ""},
        {{"--boss"}, Action::Remote, "", RemoteCommand::Boss},
        {{"--next"}, Action::Remote, "", RemoteCommand::NextPage},
        {{"--prev"}, Action::Remote, "", RemoteCommand::PreviousPage},
        {{"--show"}, Action::Remote, "", RemoteCommand::Show},
        {{"--history"}, Action::Remote, "", RemoteCommand::HistoryList},
        {{"-boss"}, Action::Error, ""},            // commands have two dashes
        {{"--boss", "--next"}, Action::Error, ""}, // one at a time
        {{"--boss", "a.txt"}, Action::Error, ""},  // a command takes no book
        {{"--bos"}, Action::Error, ""},            // a typo is no book
        {{"--bogus"}, Action::Error, ""},
        {{"a.txt", "-x"}, Action::Error, ""},
        // Qt's own options, with their arguments, are Qt's.
        {{"-platform", "xcb"}, Action::Start, ""},
        {{"-platform", "xcb", "--boss"}, Action::Remote, "", RemoteCommand::Boss},
        {{"--platform", "xcb", "--boss"}, Action::Remote, "", RemoteCommand::Boss},
        {{"-display", ":1", "a.txt"}, Action::Start, "a.txt"},
        {{"-style", "fusion", "-qwindowgeometry", "400x500+0+0", "b.txt"}, Action::Start, "b.txt"},
        {{"-style=fusion", "-reverse", "c.txt"}, Action::Start, "c.txt"},
        {{"a.txt", "-platform"}, Action::Start, "a.txt"}, // an option Qt will find without its argument
        {{"--", "-platform", "xcb"}, Action::Start, "-platform"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.arguments)
            shown += a + " ";
        // All rows share the assertions below, so a failure needs the arguments to show which row
        // it came from.
        SCOPED_TRACE(shown);
        const CommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.book, c.book);
        if (c.action == Action::Remote) {
            EXPECT_EQ(line.command, c.command);
        }
        // An error text must be there for Error rows and absent for the others.
        EXPECT_EQ(line.error.empty(), c.action != Action::Error);
    }
}

TEST(CommandLine, EveryCommandIsInTheHelp) {
    const std::string help = HelpText();
    for (const RemoteCommandName& c : kRemoteCommands) {
        // The space after the name keeps a longer option with the same beginning from counting as
        // a match.
        EXPECT_NE(help.find("--" + std::string(c.name) + " "), std::string::npos) << c.name;
        EXPECT_EQ(RemoteCommandNamed(c.name), c.command);
    }
    EXPECT_EQ(VersionText(), "tavrelo 7.1\n");
}

TEST(CommandLine, HelpVersionAndErrorsEndBeforeTheReaderStarts) {
    std::ostringstream out, err;
    // A number means the command line is dealt with and is the exit code; nullopt means start-up
    // goes on.
    EXPECT_EQ(RunCommandLine({"--version"}, out, err), 0);
    EXPECT_EQ(out.str(), VersionText());
    EXPECT_EQ(RunCommandLine({"--next", "--prev"}, out, err), kUsageExitCode);
    EXPECT_NE(err.str().find("tavrelo --help"), std::string::npos);
    EXPECT_EQ(RunCommandLine({"book.txt"}, out, err), std::nullopt);
    // An unknown option ends here, before the toolkit would want a display.
    err.str("");
    EXPECT_EQ(RunCommandLine({"--bogus"}, out, err), kUsageExitCode);
    // The whole text is compared, so the stream had to be emptied of the earlier two-command
    // error.
    EXPECT_EQ(err.str(), "tavrelo: unknown option --bogus\nTry 'tavrelo --help'.\n");
    EXPECT_EQ(RunCommandLine({"-platform", "xcb", "book.txt"}, out, err), std::nullopt);
}

// An empty runtime directory keeps the test from reaching a reader that happens to be running on
// the same machine.
TEST(CommandLine, ACommandWithNoReaderSaysSoAndFails) {
    test::TempDir runtime;
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    // Copied before setenv, which may invalidate the text getenv returned. Afterwards the pointer
    // only tells whether the variable was set at all.
    const std::string previous = saved ? saved : "";
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    std::ostringstream out, err;
    EXPECT_EQ(RunCommandLine({"--boss"}, out, err), 1);
    EXPECT_EQ(err.str(), "tavrelo: no reader is running\n");
    if (saved)
        ::setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
}

TEST(CommandLine, TheBookIsMadeAbsoluteAndUnknownOptionsRefused) {
    std::ostringstream err;
    const std::optional<std::string> book = StartBook({"dir/a.txt"}, err);
    // Stops the test here on failure, because the lines below dereference the result.
    ASSERT_TRUE(book);
    EXPECT_EQ(book->front(), '/');
    // The working directory varies, so only the leading slash and the last ten characters,
    // "/dir/a.txt", are checked.
    EXPECT_EQ(book->substr(book->size() - 10), "/dir/a.txt");
    // No book is a valid start and gives an empty string; a refused option gives nullopt.
    EXPECT_EQ(StartBook({}, err), std::string());
    EXPECT_EQ(StartBook({"--bos"}, err), std::nullopt);
    EXPECT_NE(err.str().find("unknown option --bos"), std::string::npos);
}

} // namespace tav
