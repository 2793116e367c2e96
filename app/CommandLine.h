#pragma once

#include "host/api/RemoteCommand.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tav {

// What the command line asks for.
struct CommandLine {
    enum class Action { Start, Help, Version, Remote, Error };
    Action action = Action::Start;
    RemoteCommand command = RemoteCommand::Boss; // Remote: the command for the running reader
    std::string book;                            // Start: the book to open, "" for none
    std::string error;                           // Error: what is wrong, for stderr
};

// Parses the arguments (without the program name). Arguments after "--" are
// books. The first book counts; the ones after it are ignored, as when several
// files are dropped at once. The toolkit's own options (-platform xcb,
// --display :1, -reverse, ...) are passed over with their arguments, for Qt
// to take; any other option the reader does not know is an error, found
// before anything needs a display.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The text of --help and of --version.
std::string HelpText();
std::string VersionText();

// The exit code of a command line the reader does not understand.
inline constexpr int kUsageExitCode = 2;

// Before the toolkit starts (nothing here needs a display): carries out
// --help, --version and the commands for the running reader, which end at once
// (0 when the reader took the command; 1, said on err, when no reader runs or
// it did not answer). Nothing when the reader is to start.
std::optional<int> RunCommandLine(const std::vector<std::string>& arguments, std::ostream& out,
                                  std::ostream& err);
std::optional<int> RunCommandLine(int argc, char** argv);

// Once the toolkit has taken its options (argv as it left them): the book to
// open as a GBK path, absolute, "" for none; nothing when an argument is an
// unknown option, which is said on err.
std::optional<std::string> StartBook(const std::vector<std::string>& arguments, std::ostream& err);
std::optional<std::string> StartBook(int argc, char** argv);

} // namespace tav
