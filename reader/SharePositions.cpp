#include "reader/SharePositions.h"

#include "sync/PositionSync.h"

namespace tav {

void StartSharingPositions(App& app) {
    if (StartPositionSync(app))
        RequestSync(app);
}

void SharePositionsOfOpenedBook(App& app) {
    NoteBookOpened(app);
}

void StopSharingPositions(App& app) {
    app.state.HistoryWritten = nullptr;
    FinishPositionSync(app);
}

} // namespace tav
