/*
 * Fills the list panel from ChapterTitles, but only when the title search reports success.
 */
#include "reader/ChapterList.h"

#include "bookmarks/ListPanel.h"

namespace tav {

void DetectChapters(App& app, std::size_t pieceBytes) {
    if (FindChapterTitles(app, pieceBytes))
        FillFromTexts(app, app.state.ChapterTitles);
}

} // namespace tav
