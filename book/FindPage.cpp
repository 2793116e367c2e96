#include "book/FindPage.h"

namespace tav {

int FindPageOfText(App& app, const std::string& text) {
    const AppState& s = app.state;
    // Without a page count there is no complete layout to search (no book, or
    // one still loading).
    if (s.PageCount <= 0 || s.LinesPerPage <= 0)
        return 0;
    TextBoxes& boxes = app.host.textBoxes();
    for (std::size_t i = 0; i < s.ChunkBoxes.size() && i < s.ChunkLineStarts.size(); ++i) {
        const int offset = boxes.findText(s.ChunkBoxes[i], text);
        if (offset < 0)
            continue;
        // ChunkLineStarts[i] - 1 display lines come before this box.
        const long long line = s.ChunkLineStarts[i] - 1LL + boxes.lineOfOffset(s.ChunkBoxes[i], offset);
        return static_cast<int>(line / s.LinesPerPage + 1);
    }
    return 0;
}

int FindPageOfChapter(App& app, int index, const std::string& title) {
    const AppState& s = app.state;
    if (s.BookIsEpub && s.PageCount > 0 && s.LinesPerPage > 0 && index >= 0 &&
        index < static_cast<int>(s.ChapterChunks.size())) {
        const int chunk = s.ChapterChunks[static_cast<std::size_t>(index)];
        if (chunk >= 0 && chunk < static_cast<int>(s.ChunkLineStarts.size()))
            return (s.ChunkLineStarts[static_cast<std::size_t>(chunk)] - 1) / s.LinesPerPage + 1;
    }
    return FindPageOfText(app, title);
}

} // namespace tav
