#include "bookmarks/History.h"
#include "bookmarks/ListPanel.h"
#include "bookmarks/PlaceLines.h"

#include "host/files/AtomicWrite.h"
#include "host/files/FileOps.h"
#include "host/text/StateText.h"
#include "host/text/TextOps.h"
#include "host/text/Unicode.h"
#include "pages/BookTitle.h"

namespace tav {

std::string MakeTimeStamp(App& app) {
    const LocalTime t = app.host.localTime();
    return std::to_string(t.month) + "-" + std::to_string(t.day) + " " + std::to_string(t.hour) + ":" +
           std::to_string(t.minute) + ":" + std::to_string(t.second);
}

std::string PercentText(int currentPage, int pageCount) {
    if (pageCount <= 0)
        return "0";
    return NumberText(RoundHalfAway(static_cast<double>(currentPage) / pageCount, 6) * 100);
}

int PercentToPage(double percent, int pageCount) {
    const double x = percent / 100 * pageCount;
    if (!(x - 1 > 1e-7))
        return 1;
    // A hand-edited percentage can be far beyond the book: such a page is one
    // past the last, which no one shows.
    return x < static_cast<double>(pageCount) + 1 ? static_cast<int>(x) : pageCount + 1;
}

bool SavePosition(App& app, bool automatic) {
    AppState& s = app.state;
    // Without a page count (a load just failed) there is no position to record.
    if (!FileExists(s.LoadedBookPath) || s.PageCount <= 0)
        return false;
    const std::string key = BookTitleFromPath(s.LoadedBookPath) + kRecordSeparator + s.LoadedBookPath;
    const std::string percent = PercentText(s.CurrentPage, s.PageCount);
    const std::string position =
        "..." + percent + "%" + kRecordSeparator + (automatic ? "A " : "M ") + MakeTimeStamp(app);

    // The book's earlier pair is the one whose book record is exactly the key;
    // matching a record that merely contains it would drop another book's pair
    // ("a.txt" inside "aa.txt").
    auto& records = s.HistoryRecords;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i] == key) {
            records.erase(records.begin() + static_cast<std::ptrdiff_t>(i),
                          records.begin() + static_cast<std::ptrdiff_t>(std::min(i + 2, records.size())));
            break;
        }
    }
    records.insert(records.begin(), {key, position});
    RememberPlaceLines(app, percent);
    return true;
}

void SaveLeftBookPosition(App& app) {
    if (SavePosition(app, true))
        WriteBookmarkFile(app);
}

std::string BookmarkFilePath(App& app) {
    return app.host.runDirectory() + "/Bookmark.lst";
}

namespace {

// A book record's path is the file system's bytes. One that is UTF-8 (as
// names on Linux are) is written in the file's encoding with the rest of the
// record; any other (a Latin-1 name, bytes such as FF FE) as it is, since no
// decoding could give it back.
std::string recordBytes(const std::string& record) {
    if (!record.starts_with("...")) {
        const std::size_t at = record.rfind(kRecordSeparator);
        if (at != std::string::npos) {
            const std::string_view path = std::string_view(record).substr(at + 3);
            if (!IsWellFormedUtf8(path))
                return EncodeStateText(record.substr(0, at)) + kRecordSeparator + std::string(path);
        }
    }
    return EncodeStateText(record);
}

// A line of the file as a record: a book record's path is decoded when all of
// it decodes, and kept as the bytes it is otherwise (unless it holds a NUL,
// which no path holds: such a line is text like any other).
std::string recordText(std::string_view line) {
    if (!line.starts_with("...")) {
        const std::size_t at = line.rfind(kRecordSeparator);
        if (at != std::string_view::npos && line.find('\0', at) == std::string_view::npos) {
            const std::string_view pathBytes = line.substr(at + 3);
            std::string path;
            if (!DecodeStateTextStrictly(pathBytes, path))
                path = pathBytes;
            // The title is decoded alone: its last byte pairs with no "|".
            return DecodeStateText(line.substr(0, at)) + kRecordSeparator + path;
        }
    }
    return DecodeStateText(line);
}

} // namespace

bool WriteBookmarkFile(App& app) {
    // The file is GBK, as it has always been, and GB18030 for what GBK lacks;
    // a line read and not changed goes back as the bytes it was.
    std::map<std::string, std::vector<std::string>> unchanged = app.state.HistoryLineBytes;
    std::string bytes;
    for (const std::string& record : app.state.HistoryRecords) {
        const auto it = unchanged.find(record);
        if (it != unchanged.end() && !it->second.empty()) {
            bytes += it->second.front();
            it->second.erase(it->second.begin());
        } else {
            bytes += recordBytes(record);
        }
        bytes += "\r\n";
    }
    if (!WriteFileAtomic(BookmarkFilePath(app), bytes))
        return false;
    if (app.state.HistoryWritten)
        app.state.HistoryWritten();
    return true;
}

bool LoadBookmarkFile(App& app) {
    // Every byte is kept: a NUL, an old end-of-file mark (0x1A) or bytes that
    // are no characters end nothing and cost no record.
    const std::string bytes = ReadFileBytes(BookmarkFilePath(app));
    if (RemoveBlanks(DecodeStateText(bytes)).empty())
        return false;
    AppState& s = app.state;
    s.HistoryRecords.clear();
    s.HistoryLineBytes.clear();
    for (std::string& line : SplitText(bytes, "\r\n")) {
        std::string record = recordText(line);
        s.HistoryLineBytes[record].push_back(std::move(line));
        s.HistoryRecords.push_back(std::move(record));
    }
    RefreshHistory(app);
    return true;
}

void RefreshHistory(App& app) {
    FillFromHistory(app);
    WriteBookmarkFile(app);
}

void InsertBookmark(App& app) {
    AppState& s = app.state;
    if (s.WindowHeight < 250) {
        app.host.setControlHeight(Control::MainWindow, 250);
        app.host.setControlHeight(Control::Canvas, 250);
    }
    // After a failed load the previous book's path and page still stand, but
    // there is no book to mark: asking would promise a bookmark never saved.
    if (!FileExists(s.LoadedBookPath) || s.CurrentPage < 1 || s.PageCount < 1)
        return;
    app.host.setAlwaysOnTop(false);
    if (app.host.messageBox("是否设置此页为书签？", msgbox::kOkCancel) == MessageResult::Ok) {
        SavePosition(app, false);
        RefreshHistory(app);
    }
    app.host.setAlwaysOnTop(true);
}

void ShowHistoryList(App& app) {
    app.state.ListShowsHistory = true;
    app.state.ListShowsSearch = false;
    ShowList(app);
}

std::string RecordPath(const std::string& bookRecord) {
    const int at = FindLastText(bookRecord, kRecordSeparator);
    return at < 0 ? bookRecord : bookRecord.substr(static_cast<std::size_t>(at) + 2);
}

double RecordPercent(const std::string& positionRecord) {
    const std::string rest = positionRecord.size() > 3 ? positionRecord.substr(3) : std::string();
    const int end = FindText(rest, kRecordSeparator);
    return LeadingNumber(end < 0 ? rest : rest.substr(0, static_cast<std::size_t>(end - 1)));
}

} // namespace tav
