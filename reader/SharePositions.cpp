#include "reader/SharePositions.h"

#include "sync/PositionSync.h"

namespace tav {

namespace {

constexpr int kStartUpRunDelayMs = 1000;

} // namespace

void StartSharingPositions(App& app) {
    // The first run waits a moment, so the first page is not kept waiting for
    // the worker's disk and processor time.
    if (StartPositionSync(app))
        RequestSync(app, kStartUpRunDelayMs);
}

void SharePositionsOfOpenedBook(App& app) {
    NoteBookOpened(app);
}

void StopSharingPositions(App& app) {
    app.state.HistoryWritten = nullptr;
    FinishPositionSync(app);
}

} // namespace tav
