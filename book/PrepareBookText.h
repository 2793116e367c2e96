#pragma once

#include "state/App.h"

#include <string>

namespace tav {

// Whether a path names a plain-text book: its last three bytes are exactly
// "txt" ("TXT" is not).
bool IsPlainTextPath(const std::string& path);

// Sets BookIsEpub from BookPath and gets an EPUB book's chunks and chapter
// titles ready for LoadBook.
void PrepareBookText(App& app);

} // namespace tav
