#pragma once

#include "state/App.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tav {

// Texts that mark front matter: a content file that holds any of them,
// markup included, gives no chunk, and a navigation label that holds any of
// them is not a chapter title. Compared byte for byte, anywhere in the text:
// "目录", "版权", "目 录", "扉页", "前言", "简介", "章节目录".
const std::vector<std::string>& EpubSkipWords();

// Bounds on what one book may make the conversion do; a book that reaches one
// keeps what was converted before it.
inline constexpr int kMaxNavigationPoints = 10000; // content files, and titles

// Bounds on the conversion's time and memory: a book that reaches one opens
// with what fits, and the user is told once it has opened. With the text kept
// (the chunks) and its wrapping boxes' copy (UTF-16, up to twice as large),
// the reader stays well under 1 GB whatever the book.
struct EpubLimits {
    std::int64_t maxReadBytes = std::int64_t{512} << 20; // content read in all
    std::size_t maxFileBytes = std::size_t{32} << 20;    // read of one content or navigation file
    std::size_t maxTextBytes = std::size_t{192} << 20;   // text kept in all
};

// Turns the EPUB book at BookPath into TextChunks and ChapterTitles: paints the
// loading screen, unpacks the archive into a fresh directory in the run
// directory, finds "toc.ncx" (FindNcx), and appends one chunk per content file
// its navigation points name, in their order (a file named twice is read
// twice): the file's text, converted when it is UTF-8, its markup stripped and
// its CR LF runs squeezed (NormalizeLineBreaks), cut into chunks of at most
// 1 MiB at line breaks (see AppendInPieces), as plain text is, so the layout
// processes events between them. Files of 2,048 bytes or less, and files
// holding one of EpubSkipWords, give no chunk. The navigation labels become
// ChapterTitles. Paints "小说加载30%..." and "小说加载60%...", then deletes the
// unpacked files, whichever way it ends.
//
// Entries of the archive that fail their check are left out. A damaged book,
// or one that reaches a limit, sets BookNotice, which LoadBook shows once the
// book has opened.
//
// Shows no message: a file that is not an archive, a missing navigation file
// or unreadable content give fewer chunks or none, and LoadBook then reports
// the failed load. Content paths that lead out of the unpacked book are not
// read. Does nothing while a load runs (LoadInProgress), and is itself a
// running load while it processes window events.
void ConvertEpub(App& app, const EpubLimits& limits = {});

} // namespace tav
