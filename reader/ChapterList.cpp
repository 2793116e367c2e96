#include "reader/ChapterList.h"

#include "bookmarks/ListPanel.h"

namespace tav {

void DetectChapters(App& app, std::size_t pieceBytes) {
    if (FindChapterTitles(app, pieceBytes)) {
        app.state.ChapterPlaces.clear(); // found again when the list opens
        FillFromTexts(app, app.state.ChapterTitles);
    }
}

} // namespace tav
