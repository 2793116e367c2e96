#include "window/RemoteCommands.h"

#include "bookmarks/History.h"
#include "bookmarks/ListPanel.h"
#include "pages/PagePainter.h"
#include "window/Hotkeys.h"
#include "window/MouseHook.h"

namespace tav {

void RunRemoteCommand(App& app, RemoteCommand command) {
    AppState& s = app.state;
    switch (command) {
    case RemoteCommand::Boss:
        BossToggle(app);
        break;
    case RemoteCommand::Show:
        // Also brings a visible reader to the front and makes it active.
        app.host.setControlVisible(Control::MainWindow, true);
        break;
    case RemoteCommand::Hide:
        HideList(app);
        app.host.setControlVisible(Control::MainWindow, false);
        break;
    case RemoteCommand::NextPage:
        ShowPage(app, s.CurrentPage + 1);
        break;
    case RemoteCommand::PreviousPage:
        ShowPage(app, s.CurrentPage - 1);
        break;
    case RemoteCommand::Translucency:
        ToggleTextTranslucent(app);
        break;
    case RemoteCommand::AddBookmark:
        InsertBookmark(app);
        break;
    case RemoteCommand::HistoryList:
        ShowHistoryList(app);
        break;
    }
}

} // namespace tav
