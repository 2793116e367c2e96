#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tav {

// What a later start of the program asks the running reader to do (tavrelo
// --boss and the like, usually bound to a key of the desktop): the actions of
// the hotkeys, and showing or hiding the reader outright.
enum class RemoteCommand {
    Boss,
    Show,
    Hide,
    NextPage,
    PreviousPage,
    Translucency,
    AddBookmark,
    HistoryList,
    ReadAloud
};

struct RemoteCommandName {
    RemoteCommand command;
    std::string_view name; // the option without its "--", and the word sent to the reader
    std::string_view help; // one line for --help
};

inline constexpr std::array<RemoteCommandName, 9> kRemoteCommands{{
    {RemoteCommand::Boss, "boss", "hide the reader, or show it when hidden (the boss key)"},
    {RemoteCommand::Show, "show", "show the reader and bring it to the front"},
    {RemoteCommand::Hide, "hide", "hide the reader"},
    {RemoteCommand::NextPage, "next", "turn to the next page"},
    {RemoteCommand::PreviousPage, "prev", "turn to the previous page"},
    {RemoteCommand::Translucency, "translucent", "switch half transparency on or off"},
    {RemoteCommand::AddBookmark, "bookmark", "add a bookmark at the page shown"},
    {RemoteCommand::HistoryList, "history", "open the list of books read and bookmarks"},
    {RemoteCommand::ReadAloud, "read", "read the page aloud and go on, or stop reading"},
}};

inline std::optional<RemoteCommand> RemoteCommandNamed(std::string_view name) {
    for (const RemoteCommandName& c : kRemoteCommands)
        if (c.name == name)
            return c.command;
    return std::nullopt;
}

inline std::string_view NameOf(RemoteCommand command) {
    for (const RemoteCommandName& c : kRemoteCommands)
        if (c.command == command)
            return c.name;
    return {};
}

} // namespace tav
