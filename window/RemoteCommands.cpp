/*
 * Carries out a command handed over by another start of the program, by calling the functions that
 * serve the mouse, the hotkeys and the menu. Page, bookmark, history and translucency commands go
 * through RunHotkeyAction, so they share the hotkeys' behaviour. The function keeps no state of
 * its own.
 */
#include "window/RemoteCommands.h"

#include "bookmarks/ListPanel.h"
#include "window/EdgeHiding.h"
#include "window/Hotkeys.h"
#include "window/MouseHook.h"
#include "window/ReadAloud.h"

namespace tav {

void RunRemoteCommand(App& app, RemoteCommand command) {
    switch (command) {
    case RemoteCommand::Boss:
        BossToggle(app);
        break;
    case RemoteCommand::Show:
        // Also brings a visible reader to the front and makes it active.
        ShowReaderWhole(app);
        break;
    case RemoteCommand::Hide:
        // Sets visibility outright instead of toggling: a repeated Hide leaves the reader hidden,
        // and BossToggle's 500 ms gap plays no part.
        HideList(app);
        app.host.setControlVisible(Control::MainWindow, false);
        break;
    case RemoteCommand::NextPage:
        RunHotkeyAction(app, HotkeyAction::NextPage);
        break;
    case RemoteCommand::PreviousPage:
        RunHotkeyAction(app, HotkeyAction::PreviousPage);
        break;
    case RemoteCommand::Translucency:
        RunHotkeyAction(app, HotkeyAction::Translucency);
        break;
    case RemoteCommand::AddBookmark:
        RunHotkeyAction(app, HotkeyAction::AddBookmark);
        break;
    case RemoteCommand::HistoryList:
        RunHotkeyAction(app, HotkeyAction::HistoryList);
        break;
    case RemoteCommand::ReadAloud:
        ToggleReadingAloud(app);
        break;
    }
}

} // namespace tav
