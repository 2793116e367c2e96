/*
 * Tells plain text by the path's ending and sends every other book through the EPUB conversion.
 */
#include "book/PrepareBookText.h"

#include "book/epub/ConvertEpub.h"

namespace tav {

bool IsPlainTextPath(const std::string& path) {
    return path.ends_with("txt");
}

void PrepareBookText(App& app) {
    AppState& s = app.state;
    s.BookIsEpub = !IsPlainTextPath(s.BookPath);
    if (s.BookIsEpub)
        ConvertEpub(app);
}

} // namespace tav
