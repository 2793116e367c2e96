#pragma once

#include "book/Chapters.h"
#include "state/App.h"

#include <cstddef>

namespace tav {

// The chapter list after a load: finds the chapter titles (FindChapterTitles)
// and shows them in the list panel (FillFromTexts). Does nothing while a load
// runs.
void DetectChapters(App& app, std::size_t pieceBytes = kChapterPieceBytes);

} // namespace tav
