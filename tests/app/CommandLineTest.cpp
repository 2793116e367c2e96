/*
 * Checks the command line at two levels. A table drives ParseCommandLine and compares the action,
 * book, command and error it returns. The later tests call RunCommandLine and StartBook, which
 * take the same arguments, write to streams passed in and tell the caller by an optional result
 * whether to go on.
 */
#include "app/CommandLine.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sstream>

namespace tav {

namespace {

using Action = CommandLine::Action;

struct Case {
    std::vector<std::string> arguments;
    // Whether parsing happens before Qt has removed its own options. An unknown option is then let
    // through, as in the "-platform" row; afterwards it is an error, as in the "--bos" row.
    bool beforeToolkit;
    Action action;
    std::string book;
    // Compared for Remote rows only, so the other rows can leave it out.
    RemoteCommand command = RemoteCommand::Boss;
};

} // namespace

TEST(CommandLine, ParsesBooksCommandsAndOptions) {
    const Case cases[] = {
        {{}, true, Action::Start, ""},
        {{"/b/x.txt"}, false, Action::Start, "/b/x.txt"},
        {{"a.txt", "b.txt"}, false, Action::Start, "a.txt"}, // the first book counts
        {{"--", "--boss"}, false, Action::Start, "--boss"},  // a book of that name
        {{"-"}, false, Action::Start, "-"},
        {{"--help"}, true, Action::Help, ""},
        {{"-h", "--boss"}, true, Action::Help, ""},
        {{"--version", "a.txt"}, true, Action::Version, ""},
        {{"--boss"}, true, Action::Remote, "", RemoteCommand::Boss},
        {{"--next"}, true, Action::Remote, "", RemoteCommand::NextPage},
        {{"--prev"}, true, Action::Remote, "", RemoteCommand::PreviousPage},
        {{"--show"}, true, Action::Remote, "", RemoteCommand::Show},
        {{"--history"}, true, Action::Remote, "", RemoteCommand::HistoryList},
        {{"-boss"}, false, Action::Error, ""},              // commands have two dashes
        {{"--boss", "--next"}, true, Action::Error, ""},    // one at a time
        {{"--boss", "a.txt"}, true, Action::Error, ""},     // a command takes no book
        {{"--bos"}, false, Action::Error, ""},              // a typo is no book
        {{"-platform", "xcb"}, true, Action::Start, "xcb"}, // Qt's, before Qt has taken it
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.arguments)
            shown += a + " ";
        SCOPED_TRACE(shown + (c.beforeToolkit ? "(before Qt)" : "(after Qt)"));
        const CommandLine line = ParseCommandLine(c.arguments, c.beforeToolkit);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.book, c.book);
        if (c.action == Action::Remote) {
            EXPECT_EQ(line.command, c.command);
        }
        // An error text must be there for Error and must be empty for the other actions.
        EXPECT_EQ(line.error.empty(), c.action != Action::Error);
    }
}

TEST(CommandLine, EveryCommandIsInTheHelp) {
    const std::string help = HelpText();
    for (const RemoteCommandName& c : kRemoteCommands) {
        // The space after the name keeps a longer command that starts with the same letters from
        // passing for this one.
        EXPECT_NE(help.find("--" + std::string(c.name) + " "), std::string::npos) << c.name;
        EXPECT_EQ(RemoteCommandNamed(c.name), c.command);
    }
    EXPECT_EQ(VersionText(), "tavrelo 7.1\n");
}

TEST(CommandLine, HelpVersionAndErrorsEndBeforeTheReaderStarts) {
    std::ostringstream out, err;
    EXPECT_EQ(RunCommandLine({"--version"}, out, err), 0);
    EXPECT_EQ(out.str(), VersionText());
    EXPECT_EQ(RunCommandLine({"--next", "--prev"}, out, err), kUsageExitCode);
    EXPECT_NE(err.str().find("tavrelo --help"), std::string::npos);
    // No value means that the command line did not end the program and the reader should start.
    EXPECT_EQ(RunCommandLine({"book.txt"}, out, err), std::nullopt);
}

TEST(CommandLine, ACommandWithNoReaderSaysSoAndFails) {
    test::TempDir runtime;
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    // Copied before setenv, which may invalidate the text getenv points to; later "saved" is only
    // tested for null. The fresh runtime directory keeps the test from reaching a reader that is
    // really running.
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
    ASSERT_TRUE(book);
    EXPECT_EQ(book->front(), '/');
    // The last 10 characters are the whole of "/dir/a.txt", so the relative path was appended to a
    // directory unchanged.
    EXPECT_EQ(book->substr(book->size() - 10), "/dir/a.txt");
    // An empty string means a start without a book, while no value at all means that the arguments
    // were refused.
    EXPECT_EQ(StartBook({}, err), std::string());
    EXPECT_EQ(StartBook({"--bos"}, err), std::nullopt);
    EXPECT_NE(err.str().find("unknown option --bos"), std::string::npos);
}

} // namespace tav
