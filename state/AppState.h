#pragma once

#include "host/api/HostTypes.h"
#include "host/text/TextEncoding.h"
#include "state/InputState.h"

#include <memory>
#include <string>
#include <vector>

namespace tav {

class ListPanel;
class ZipReader;

// The program-wide state, created before the main window and kept for the whole
// run. Texts are UTF-8. Line and chunk lists count from 1 in the program's own
// terms; the vectors here are 0-based (entry 0 is chunk 1).
struct AppState {
    // The book being opened or open.
    std::string BookPath;
    bool BookIsEpub = false;
    std::string LoadedBookPath; // the book last loaded successfully

    std::vector<std::string> TextChunks;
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
    // EPUB books: the navigation file last found, overwritten only by a find;
    // and the program's one archive reader, made on first use and kept for the
    // run (held by pointer, so code that opens no book needs no archive library).
    std::string NcxPath;
    std::shared_ptr<tav::ZipReader> ZipReader;
    std::vector<std::string> HistoryRecords;
    bool ListShowsHistory = false;
    // The list over the left of the page (history or chapters), made on first
    // use by bookmarks/ListPanel and kept for the run.
    std::shared_ptr<tav::ListPanel> ListPanel;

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
    bool SeeThrough = false;
    std::vector<Control> EdgeHideWindows;
    struct EdgeTuck {
        Control window;
        ScreenRect to;
    };
    std::vector<EdgeTuck> EdgeTucks;
    bool EdgeHideKept = false;

    bool AutoTurnOn = false;
    // The interval of automatic turning last entered, in seconds; kept between uses.
    int AutoTurnSeconds = 0;
    bool AutoOpenLast = false;

    // The single-instance guard is held by the host; this records that we own it.
    bool InstanceEvent = false;
    // An update check waits for the server or the user's answer; the window's
    // events are served meanwhile, and a second check is not started.
    bool UpdateCheckRunning = false;

    // Hotkeys, the mouse observer and the boss toggle (window/).
    InputState Input;
};

} // namespace tav
