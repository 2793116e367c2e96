#include "book/LoadBook.h"

#include "book/BookSearch.h"
#include "book/ChunkSource.h"
#include "book/CleanText.h"
#include "book/Encoding.h"
#include "book/LoadGuard.h"
#include "host/text/TextOps.h"
#include "pages/BookTitle.h"
#include "pages/PageLayout.h"
#include "pages/PagePainter.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

namespace tav {

namespace {

void writeProgress(App& app, int y, const std::string& text) {
    app.host.canvas().writeText(20, y, text);
}

// How many chunks the reading may run ahead of the counting: enough to keep
// every layout thread busy, few enough that the book is never held whole
// (each waits as its bytes, half a MiB).
constexpr std::size_t kChunksAhead = 4;
// How long the window waits at most while a layout thread finishes a box.
constexpr int kWaitMs = 4;

// A new box of that width and format holding the chunk's text.
BoxId newBox(App& app, const std::string& chunk, TextEncoding encoding, int width,
             const AppState::CharFormat& format, TextSource source) {
    TextBoxes& boxes = app.host.textBoxes();
    const BoxId box = boxes.copyTemplate();
    boxes.setWidth(box, width);
    boxes.setCharFormat(box, format.face, format.size, format.colour);
    boxes.setVisible(box, true);
    boxes.setText(box, chunk, encoding, std::move(source));
    return box;
}

// A new box for the next chunk, of the page's width and font, holding the
// chunk's text; the source gives it again once the box has let it go.
void addBox(App& app, const std::string& chunk, TextEncoding encoding, const CleaningRules* cleaning,
            TextSource source) {
    AppState& s = app.state;
    const int width = BoxWidthFor(s, s.WindowWidth);
    if (cleaning)
        s.ChunkBoxes.push_back(
            newBox(app, CleanedChunk(chunk, encoding, *cleaning, app.state.Reading.LinesDropped),
                   TextEncoding::Utf8, width, s.BoxCharFormat, std::move(source)));
    else
        s.ChunkBoxes.push_back(newBox(app, chunk, encoding, width, s.BoxCharFormat, std::move(source)));
}

// Counts the lines of the boxes not counted yet, in order: of all but the
// last `ahead`, and of those already laid out; the boxes lay out meanwhile,
// and the window is served after each.
void countLines(App& app, std::size_t ahead = 0) {
    AppState& s = app.state;
    TextBoxes& boxes = app.host.textBoxes();
    while (s.ChunkLineStarts.size() < s.ChunkBoxes.size() &&
           (s.ChunkLineStarts.size() + ahead < s.ChunkBoxes.size() ||
            boxes.laidOut(s.ChunkBoxes[s.ChunkLineStarts.size()]))) {
        const BoxId box = s.ChunkBoxes[s.ChunkLineStarts.size()];
        // A box a layout thread has in hand is waited for with the window
        // served meanwhile.
        while (!boxes.waitLaidOut(box, kWaitMs))
            app.host.processPendingEvents();
        const int lines = boxes.lineCount(box);
        s.ChunkLineStarts.push_back(s.TotalLines + 1);
        s.TotalLines += lines;
        app.host.processPendingEvents();
    }
}

bool sameFormat(const AppState::CharFormat& a, const AppState::CharFormat& b) {
    return a.face == b.face && a.size == b.size && a.colour == b.colour;
}

// The early boxes, when they are one per chunk, of the page's width and font.
bool takeEarlyBoxes(AppState& s) {
    AppState::EarlyBoxes& early = s.EarlyChunkBoxes;
    if (early.boxes.size() != s.TextChunks.size() || early.width != BoxWidthFor(s, s.WindowWidth) ||
        !sameFormat(early.format, s.BoxCharFormat))
        return false;
    s.ChunkBoxes = std::exchange(early.boxes, {});
    return true;
}

// A plain-text book goes from the file into its boxes chunk by chunk, through
// one buffer: the book is never held twice, nor whole. Each box is told where
// its chunk starts in the file, so that it can let its text go. TextChunks
// keeps an empty entry per box. False when the file cannot be read.
bool readIntoBoxes(App& app, const std::string& path, std::size_t pieceBytes,
                   const std::shared_ptr<const CleaningRules>& cleaning) {
    AppState& s = app.state;
    auto file = std::make_shared<BookFileChunks>();
    file->path = path;
    file->pieceBytes = pieceBytes;
    file->stamp = BookFileStamp(path);
    file->cleaning = cleaning;
    ChunkReader reader(path, pieceBytes);
    if (!reader.isOpen())
        return false;
    s.TextChunks.clear();
    ++s.BookTextGeneration;
    s.BookPieceBytes = pieceBytes;
    s.LoadedBookStamp = file->stamp;
    std::string chunk;
    while (true) {
        app.host.processPendingEvents();
        ChunkReader::Resume from = reader.resumePoint();
        if (!reader.next(chunk))
            break;
        s.BookEncoding = reader.encoding();
        s.TextChunks.emplace_back();
        addBox(app, chunk, reader.encoding(), cleaning.get(), FileChunkSource(s, file, std::move(from)));
        countLines(app, kChunksAhead);
    }
    if (reader.failed()) {
        ClearBook(app);
        s.TextChunks.clear();
        return false;
    }
    return true;
}

// An EPUB book's chunks are all there is of it: they stay. The conversion
// already made them UTF-8.
void copyIntoBoxes(App& app, const std::shared_ptr<const CleaningRules>& cleaning) {
    AppState& s = app.state;
    s.BookEncoding = TextEncoding::Utf8;
    s.LoadedBookStamp.clear();
    // The early boxes hold the chunks as converted: of no use when they are
    // cleaned on their way into the boxes.
    if (!cleaning && takeEarlyBoxes(s)) {
        app.host.processPendingEvents();
        return;
    }
    DropEarlyBoxes(app);
    for (std::size_t i = 0; i < s.TextChunks.size(); ++i) {
        addBox(app, s.TextChunks[i], TextEncoding::Utf8, cleaning.get(), HeldChunkSource(s, i, cleaning));
        countLines(app, kChunksAhead);
        app.host.processPendingEvents();
    }
}

// TotalLines / LinesPerPage rounded up, with the tolerance page numbers are
// always compared with.
int pagesFor(int totalLines, int linesPerPage) {
    const double q = static_cast<double>(totalLines) / linesPerPage;
    const double t = static_cast<double>(static_cast<long long>(q));
    return static_cast<int>(std::abs(t - q) > 1e-7 ? t + 1 : t);
}

bool loadBook(App& app, const std::string& path, std::size_t pieceBytes) {
    AppState& s = app.state;
    Host& host = app.host;
    // Said once, when the book it is about opens; a failed load says its own.
    const std::string notice = std::exchange(s.BookNotice, {});
    // Another book's search results mean nothing here, nor those of a file
    // replaced under the same name; the same book's (laid out anew) keep
    // pointing at their text.
    if (s.Search.bookPath != path || s.Search.bookStamp != BookFileStamp(path))
        ForgetSearch(s);
    ClearBook(app);
    ShowLoadingScreen(app, path);
    const std::int64_t start = host.uptimeMs();

    s.BoxCharFormat.face = s.FontName;
    s.BoxCharFormat.size = s.FontSize;
    // Read at each load, so an edited rules file counts at the next.
    std::shared_ptr<const CleaningRules> rules;
    s.Reading.LinesDropped = 0;
    if (s.Reading.Cleaning)
        rules = std::make_shared<const CleaningRules>(ReadCleaningRules(host.runDirectory()));
    s.Reading.LoadedCleaning = CleaningStateOf(s.Reading.Cleaning, host.runDirectory());
    if (s.BookIsEpub) {
        copyIntoBoxes(app, rules);
    } else {
        DropEarlyBoxes(app);
        if (!readIntoBoxes(app, path, pieceBytes, rules))
            return false;
        writeProgress(app, 72, "小说加载50%...");
    }
    if (s.TextChunks.empty()) {
        host.setAlwaysOnTop(false);
        return false;
    }
    writeProgress(app, 112, "小说加载80%...");
    countLines(app);

    if (s.LinesPerPage <= 0) {
        ClearBook(app);
        return false;
    }
    s.PageCount = pagesFor(s.TotalLines, s.LinesPerPage);
    host.setWindowTitle(BookTitleFromPath(path));
    s.CurrentPage = 1;
    s.LoadedBookPath = path;
    writeProgress(app, 162, "小说加载完成...耗时" + NumberText((host.uptimeMs() - start) / 1000.0) + "s");
    s.ListShowsHistory = false;
    if (!notice.empty()) {
        host.setAlwaysOnTop(false);
        host.messageBox(notice, msgbox::kOk);
        host.setAlwaysOnTop(true);
    }
    return true;
}

} // namespace

void BoxChunkEarly(App& app, const std::string& chunk) {
    AppState& s = app.state;
    if (s.Reading.Cleaning)
        return; // the chunks are cleaned on their way into the boxes
    AppState::EarlyBoxes& early = s.EarlyChunkBoxes;
    if (early.boxes.empty()) {
        early.format = {s.FontName, s.FontSize, s.BoxCharFormat.colour};
        early.width = BoxWidthFor(s, s.WindowWidth);
    }
    early.boxes.push_back(newBox(app, chunk, TextEncoding::Utf8, early.width, early.format,
                                 HeldChunkSource(s, early.boxes.size(), nullptr)));
}

void DropEarlyBoxes(App& app) {
    for (const BoxId box : app.state.EarlyChunkBoxes.boxes)
        app.host.textBoxes().setText(box, {});
    app.state.EarlyChunkBoxes.boxes.clear();
}

void ShowLoadingScreen(App& app, const std::string& path) {
    AppState& s = app.state;
    Canvas& canvas = app.host.canvas();
    canvas.clear();
    DrawCornerMark(app, 6, 8, 12);
    // The title is written in the present face at size 10; the texts after it
    // in CanvasFont.
    canvas.setFontSize(10);
    s.CanvasFont.face = "宋体";
    canvas.writeText(24, 6, BookTitleFromPath(path));
    canvas.setFont(s.CanvasFont);
    writeProgress(app, 32, "小说加载中,请耐心等候...");
}

bool LoadBook(App& app, const std::string& path, std::size_t pieceBytes) {
    if (app.state.LoadInProgress)
        return false;
    LoadGuard guard(app.state);
    return loadBook(app, path, pieceBytes);
}

void ClearBook(App& app) {
    AppState& s = app.state;
    TextBoxes& boxes = app.host.textBoxes();
    for (const BoxId box : s.ChunkBoxes)
        boxes.setText(box, {});
    s.ChunkBoxes.clear();
    s.ChunkLineStarts.clear();
    s.PageCount = 0;
    s.TotalLines = 0;
    s.BookTextLost = false;
    s.BookTextLostTold = false;
}

} // namespace tav
