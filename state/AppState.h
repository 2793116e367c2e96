#pragma once

#include "host/api/HostTypes.h"
#include "host/text/TextEncoding.h"
#include "state/InputState.h"
#include "state/ReadingLook.h"
#include "state/SearchState.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tav {

class ListPanel;
class PositionSync;
class ZipReader;

// The program-wide state, created before the main window and kept for the whole
// run. Texts are UTF-8. Line and chunk lists count from 1 in the program's own
// terms; the vectors here are 0-based (entry 0 is chunk 1).
struct AppState {
    // The book being opened or open.
    std::string BookPath;
    bool BookIsEpub = false;
    std::string LoadedBookPath; // the book last loaded successfully
    // The plain-text book's file as it was loaded (BookFileStamp); empty for an EPUB book.
    std::string LoadedBookStamp;

    std::vector<std::string> TextChunks;
    // Moves on whenever TextChunks are filled anew, so that a box of an
    // earlier book never takes its text from them.
    std::uint64_t BookTextGeneration = 0;
    // The boxes let their texts go and take them from the book again: the
    // file changed or went since the load (BookTextLost), and the user was
    // told (BookTextLostTold), once a load.
    bool BookTextLost = false;
    bool BookTextLostTold = false;
    std::vector<BoxId> ChunkBoxes;
    TextEncoding BookEncoding = TextEncoding::Utf8; // of the plain-text book loaded last
    std::vector<int> ChunkLineStarts;               // first display line of each chunk, from 1
    int TotalLines = 0;
    int LinesPerPage = 0;
    int PageCount = 0;
    int CurrentPage = 0;
    std::string PageFirstLine;
    std::vector<std::string> ChapterTitles;
    // EPUB books: for each entry of ChapterTitles, the chunk (0-based) whose
    // first line begins that chapter, or -1 when the book does not hold it.
    // Plain-text books leave it empty.
    std::vector<int> ChapterChunks;
    // Where each of ChapterTitles stands in the book's chunks (chunk -1: not
    // found), found when the chapter list first opens on them; empty until then.
    struct ChapterPlace {
        int chunk = -1;
        int offset = 0;
    };
    std::vector<ChapterPlace> ChapterPlaces;
    // EPUB books: the navigation file last found, overwritten only by a find;
    // and the program's one archive reader, made on first use and kept for the
    // run (held by pointer, so code that opens no book needs no archive library).
    std::string NcxPath;
    std::shared_ptr<tav::ZipReader> ZipReader;
    std::vector<std::string> HistoryRecords;
    // "Bookmark.lst"'s lines as last read, by the record each became: a record
    // written back unchanged is written as the bytes it was read from.
    std::map<std::string, std::vector<std::string>> HistoryLineBytes;
    bool ListShowsHistory = false;
    // The list shows the search's results (while ListShowsHistory is false).
    bool ListShowsSearch = false;
    // The piece size the plain-text book was read in: reading it again in
    // pieces of this size gives the boxes' chunks.
    std::size_t BookPieceBytes = std::size_t{1} << 20;
    SearchState Search;
    // The list over the left of the page (history or chapters), made on first
    // use by bookmarks/ListPanel and kept for the run.
    std::shared_ptr<tav::ListPanel> ListPanel;
    // Told after every write of "Bookmark.lst": the position sync shares the
    // places it holds (set by the flow that starts the sync).
    std::function<void()> HistoryWritten;
    // Rows the history shows under a book (by its path): another machine's
    // differing place, "31.25%|:|另一台电脑的位置 host".
    std::map<std::string, std::string> HistoryOffers;
    // The position sync of sync/, made on first use and kept for the run.
    std::shared_ptr<tav::PositionSync> PositionSync;

    // Page appearance.
    FontDesc CanvasFont{.size = 9, .face = "宋体"};
    struct CharFormat {
        std::string face;
        int size = 0;
        Colour colour = kAutomaticColour;
    } BoxCharFormat{"宋体", 9, kAutomaticColour};
    // EPUB books: boxes given their chunks while the conversion still runs, so
    // that they are laid out meanwhile, with the format and width they were
    // given. The loader takes them over while those are still the page's.
    struct EarlyBoxes {
        std::vector<BoxId> boxes;
        CharFormat format;
        int width = 0;
    } EarlyChunkBoxes;
    std::string FontName;
    int FontSize = 0;
    Colour FontColour = 0;
    Colour BackColour = 0;
    int Opacity = 0;
    int WindowWidth = 0;
    int WindowHeight = 0;
    bool ShowTitleBar = false;
    // Spacing, margins, opacity, the tinted page and cleaning (pages/PageLayout,
    // window/ReadingSettings).
    ReadingLook Reading;

    // A load runs; requests that arrive through its event processing are refused.
    bool LoadInProgress = false;
    // Told the user once the book just converted has opened: "" or why some of
    // its text is missing (a damaged or an over-large EPUB book).
    std::string BookNotice;

    // Window effects. SeeThrough: the page background is BackColour, which the
    // window keys out, so only the text shows; false: the solid dark page.
    // EdgeHideWindows: the windows edge hiding watches (only ever the main one).
    // EdgeTucks: where it tucked a window away, until the window comes back.
    // EdgeHideKept: the desktop kept a tucked window from the screen edge (a
    // window manager that tiles or centres windows), so nothing tucks again
    // this run.
    // EdgeHideHeld: a command to show the reader brought it back whole from
    // its strip; it stays whole until the pointer has been over it.
    bool SeeThrough = false;
    std::vector<Control> EdgeHideWindows;
    struct EdgeTuck {
        Control window;
        ScreenRect to;
    };
    std::vector<EdgeTuck> EdgeTucks;
    bool EdgeHideKept = false;
    bool EdgeHideHeld = false;

    bool AutoTurnOn = false;
    // The interval of automatic turning last entered, in seconds; kept between uses.
    int AutoTurnSeconds = 0;
    bool AutoOpenLast = false;

    // The single-instance guard is held by the host; this records that we own it.
    bool InstanceEvent = false;
    // An update check waits for the server or the user's answer; the window's
    // events are served meanwhile, and a second check is not started.
    bool UpdateCheckRunning = false;
    // Counts the settings window's counts of chapter headings begun (and the
    // window's closing): a count that sees it change stops.
    unsigned ChapterRuleCountRun = 0;

    // Hotkeys, the mouse observer and the boss toggle (window/).
    InputState Input;
};

} // namespace tav
