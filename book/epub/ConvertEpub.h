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

// Turns the EPUB book at BookPath into TextChunks, ChapterTitles and
// ChapterChunks: paints the loading screen, unpacks the archive into a fresh
// directory in the run directory and reads it as its readers expect.
// "META-INF/container.xml" names the package document, whose spine gives the
// content files in reading order, each once. The navigation is its "toc.ncx"
// (the one the package names, else the one FindNcx finds, which sets NcxPath),
// or, without one that lists chapters, the EPUB 3 navigation document; a book
// without a package document takes the files its "toc.ncx" leads to, in its
// order. Each file's text is ContentText (decoded as it says, see
// ContentEncoding), cut into chunks of at most 1 MiB at line breaks (see
// AppendInPieces), as plain text is, so the layout processes events between
// them; a chapter that begins inside a file begins a chunk of its own. Files
// of 2,048 bytes or less (covers, title pages), files holding one of
// EpubSkipWords (markup included) and files without text give no chunk. The
// navigation labels but those holding a skip word become ChapterTitles, each
// with the chunk its chapter begins at. Paints "小说加载30%..." and
// "小说加载60%...", then deletes the unpacked files, whichever way it ends.
//
// Entries of the archive that fail their check are left out. A damaged book,
// or one that reaches a limit, sets BookNotice, which LoadBook shows once the
// book has opened.
//
// Shows no message: a file that is not an archive, a missing navigation file
// or unreadable content give fewer chunks or none, and LoadBook then reports
// the failed load. Paths that lead out of the unpacked book are not read.
// Does nothing while a load runs (LoadInProgress), and is itself a running
// load while it processes window events.
void ConvertEpub(App& app, const EpubLimits& limits = {});

} // namespace tav
