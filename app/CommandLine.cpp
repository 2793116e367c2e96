/*
 * Turns the program's arguments into one decision: start the reader with or without a book, print
 * a text and end, pass a command to the reader already running, or refuse the line.
 * ParseCommandLine decides without printing anything; RunCommandLine and StartBook each parse the
 * arguments they are given and act on the result. RunCommandLine works before the toolkit starts,
 * so the toolkit's options are still among its arguments and have to be recognised and skipped
 * here. No value from it means that the program goes on starting.
 */
#include "app/CommandLine.h"

#include "app/Lifecycle.h"
#include "host/files/NativePath.h"
#include "host/instance/InstanceChannel.h"
#include "host/instance/InstanceGuard.h"
#include "update/UpdateFiles.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string_view>

namespace tav {

namespace {

// How long a command waits for the running reader's answer.
constexpr int kAnswerTimeoutMs = 3000;

// Counts from 1 to leave out the program name; an argc of 0 or 1 gives an empty list.
std::vector<std::string> argumentsOf(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return arguments;
}

// A lone "-" and an empty argument are not options, so the parser takes them as books.
bool isOption(const std::string& argument) {
    return argument.size() > 1 && argument.front() == '-';
}

// The toolkit's own options: they are Qt's to take (QApplication takes them
// out of the command line), with the argument that follows those that have
// one. Qt also knows each with two dashes.
constexpr std::string_view kToolkitOptionsWithArgument[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "display", "geometry",
    "style",       "stylesheet",         "name",          "title",   "visual",
};
constexpr std::string_view kToolkitFlags[] = {"reverse", "widgetcount", "nograb",
                                              "dograb",  "sync",        "testability"};
// Options Qt takes with their argument after "=".
constexpr std::string_view kToolkitOptionsWithValue[] = {"style=", "stylesheet=", "qmljsdebugger="};

// The option's name without its one or two leading dashes.
std::string_view toolkitName(std::string_view argument) {
    // Relies on isOption having accepted the argument, so there is at least one dash to remove.
    // "-style" and "--style" both become "style".
    argument.remove_prefix(argument.rfind("--", 0) == 0 ? 2 : 1);
    return argument;
}

bool takesToolkitArgument(const std::string& argument) {
    // Compares whole names: "-style fusion" claims the argument after it, while "-style=fusion"
    // carries its own value and claims nothing.
    return std::ranges::find(kToolkitOptionsWithArgument, toolkitName(argument)) !=
           std::end(kToolkitOptionsWithArgument);
}

bool isToolkitOption(const std::string& argument) {
    const std::string_view name = toolkitName(argument);
    // The last table is matched by prefix because the value after "=" is free: "style=fusion" is
    // found through "style=".
    return takesToolkitArgument(argument) ||
           std::ranges::find(kToolkitFlags, name) != std::end(kToolkitFlags) ||
           std::ranges::any_of(kToolkitOptionsWithValue,
                               [name](std::string_view prefix) { return name.rfind(prefix, 0) == 0; });
}

CommandLine error(std::string text) {
    CommandLine line;
    line.action = CommandLine::Action::Error;
    line.error = std::move(text);
    return line;
}

} // namespace

// Collects everything in one pass, then chooses by rank: help, version, command, unknown option,
// book. "--help" therefore still answers beside an option nobody knows. Two commands are the
// exception, refused inside the loop whatever else is given.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    bool help = false;
    bool version = false;
    std::optional<RemoteCommand> command;
    std::string commandOption;
    // Optional, so that an empty argument still counts as the book given and is not replaced by a
    // later one.
    std::optional<std::string> book;
    std::string unknown;
    bool booksOnly = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // After "--" even "-notes.txt" is a book.
        if (booksOnly || !isOption(argument)) {
            if (!book)
                book = argument;
            continue;
        }
        if (argument == "--") {
            booksOnly = true;
        } else if (argument == "-h" || argument == "--help") {
            help = true;
        } else if (argument == "--version") {
            version = true;
        } else if (const std::optional<RemoteCommand> c =
                       argument.rfind("--", 0) == 0 ? RemoteCommandNamed(std::string_view(argument).substr(2))
                                                    : std::nullopt) {
            // Refuses the same command given twice as well; commandOption keeps the first one as
            // typed for the message.
            if (command)
                return error(commandOption + " and " + argument + " cannot be given together");
            command = c;
            commandOption = argument;
        } else if (isToolkitOption(argument)) {
            // "-platform xcb": the argument is Qt's too, not a book.
            if (takesToolkitArgument(argument))
                ++i;
        } else if (unknown.empty()) {
            // Only remembered here, since a "--help" or "--version" further on outranks it. The
            // first unknown option is the one reported.
            unknown = argument;
        }
    }
    CommandLine line;
    if (help) {
        line.action = CommandLine::Action::Help;
    } else if (version) {
        line.action = CommandLine::Action::Version;
    } else if (command) {
        if (book)
            return error(commandOption + " takes no book");
        line.action = CommandLine::Action::Remote;
        line.command = *command;
    } else if (!unknown.empty()) {
        return error("unknown option " + unknown);
    } else {
        line.book = book.value_or("");
    }
    return line;
}

std::string HelpText() {
    std::string text = "Usage: tavrelo [BOOK]\n"
                       "       tavrelo COMMAND\n"
                       "\n"
                       "Shows BOOK (a .txt or .epub file) one page at a time in a small window\n"
                       "above the others. When a reader is running already, BOOK is handed to it.\n"
                       "\n"
                       "Commands for the running reader (bind them to keys of the desktop):\n";
    for (const RemoteCommandName& c : kRemoteCommands) {
        std::string option = "  --" + std::string(c.name);
        // Pads to the column where the texts of the fixed options below begin. "  --" takes 4 of
        // the 17 characters, so a name longer than 13 would be cut and one of exactly 13 would
        // touch its help text.
        option.resize(17, ' ');
        text += option + std::string(c.help) + "\n";
    }
    text += "\n"
            "Options:\n"
            "  -h, --help     show this help and end\n"
            "  --version      show the version and end\n"
            "\n"
            "A command ends at once: with status 0 when the reader took it, 1 when no\n"
            "reader is running. See tavrelo(1) for the files and environment variables.\n";
    return text;
}

std::string VersionText() {
    std::string_view version = kProgramVersion; // "Ver 7.1"
    // "Ver 7.1" gives "tavrelo 7.1"; a version without that prefix is printed whole.
    if (version.rfind("Ver ", 0) == 0)
        version.remove_prefix(4);
    return "tavrelo " + std::string(version) + "\n";
}

std::optional<int> RunCommandLine(const std::vector<std::string>& arguments, std::ostream& out,
                                  std::ostream& err) {
    const CommandLine line = ParseCommandLine(arguments);
    switch (line.action) {
    case CommandLine::Action::Start:
        return std::nullopt;
    case CommandLine::Action::Help:
        out << HelpText();
        return 0;
    case CommandLine::Action::Version:
        out << VersionText();
        return 0;
    case CommandLine::Action::Error:
        err << "tavrelo: " << line.error << "\nTry 'tavrelo --help'.\n";
        return kUsageExitCode;
    case CommandLine::Action::Remote:
        break;
    }
    // Built from the same kInstanceName that RunStartUp passes to the instance check; if the two
    // differed, commands would not find the reader.
    const std::string guardName = InstanceGuard::socketNameHere(kInstanceName);
    switch (SendToRunningReaderOf(guardName, ChannelRequest{line.command, {}}, kAnswerTimeoutMs)) {
    case HandOver::Taken:
        return 0;
    case HandOver::NoReader:
        err << "tavrelo: no reader is running\n";
        return 1;
    case HandOver::NoAnswer:
        break;
    }
    // Same exit code as when no reader runs; only the message tells the two cases apart.
    err << "tavrelo: the running reader did not answer\n";
    return 1;
}

std::optional<int> RunCommandLine(int argc, char** argv) {
    return RunCommandLine(argumentsOf(argc, argv), std::cout, std::cerr);
}

// The parser fills in a book only for a plain start, so help, version and remote lines also end in
// the empty string here. No value is kept for errors, which lets the caller tell "no book" from
// "bad line".
std::optional<std::string> StartBook(const std::vector<std::string>& arguments, std::ostream& err) {
    const CommandLine line = ParseCommandLine(arguments);
    if (line.action == CommandLine::Action::Error) {
        err << "tavrelo: " << line.error << "\nTry 'tavrelo --help'.\n";
        return std::nullopt;
    }
    if (line.book.empty())
        return std::string();
    // The running reader, and the history, know the book from anywhere.
    std::string native = line.book;
    // Resolved against the current directory of this process, which a reader started elsewhere
    // does not share. If that fails, the path stays as typed.
    try {
        native = std::filesystem::absolute(native).string();
    } catch (const std::exception&) {
    }
    // From its bytes: a book whose name is in GBK bytes keeps its name.
    return PathFromNative(native);
}

std::optional<std::string> StartBook(int argc, char** argv) {
    return StartBook(argumentsOf(argc, argv), std::cerr);
}

} // namespace tav
