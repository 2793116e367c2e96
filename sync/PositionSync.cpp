#include "sync/PositionSync.h"

#include "book/FindPage.h"
#include "bookmarks/History.h"
#include "bookmarks/ListPanel.h"
#include "host/files/FolderSyncStore.h"
#include "pages/BookTitle.h"
#include "pages/PagePainter.h"
#include "state/Settings.h"

#include <algorithm>
#include <ctime>
#include <utility>

namespace tav {

namespace {

constexpr const char* kOther = "其他";
// How long after opening a book a newer place from another machine may still
// move it (when the user has not turned a page meanwhile).
constexpr std::int64_t kMoveOpenedBookMs = 30000;
constexpr int kFirstRetryMs = 5000;
constexpr int kLastRetryMs = 5 * 60 * 1000;
constexpr int kCaptionNoteMs = 4000;
constexpr int kMoveRetryMs = 200;

bool isPosition(const std::string& record) {
    return record.rfind("...", 0) == 0;
}

// "...26.9737%|:|A 3-14 9:5:26": the percentage as written, the kind, the time.
std::string percentTextOf(const std::string& position) {
    const std::size_t end = position.find("%|:|");
    return end == std::string::npos || end < 3 ? std::string() : position.substr(3, end - 3);
}

// The history pair of the book at path: the index of its book record, or -1.
int pairOf(const std::vector<std::string>& records, const std::string& path) {
    for (std::size_t i = 0; i + 1 < records.size(); ++i)
        if (!isPosition(records[i]) && isPosition(records[i + 1]) && RecordPath(records[i]) == path)
            return static_cast<int>(i);
    return -1;
}

std::string localStampText(std::int64_t ms) {
    const std::time_t when = static_cast<std::time_t>(ms / 1000);
    std::tm t{};
    if (!localtime_r(&when, &t))
        return "1-1 0:0:0";
    return std::to_string(t.tm_mon + 1) + "-" + std::to_string(t.tm_mday) + " " + std::to_string(t.tm_hour) +
           ":" + std::to_string(t.tm_min) + ":" + std::to_string(t.tm_sec);
}

std::string nowText(App& app) {
    const LocalTime t = app.host.localTime();
    return std::to_string(t.month) + "-" + std::to_string(t.day) + " " + std::to_string(t.hour) + ":" +
           (t.minute < 10 ? "0" : "") + std::to_string(t.minute);
}

double percentValue(const std::string& text) {
    try {
        return std::stod(text);
    } catch (const std::exception&) {
        return 0;
    }
}

// How many pages either side of a place's page its anchor is looked for:
// another window size or font moves the same text only a little.
constexpr int kAnchorReach = 3;

// The page another machine's place is on here: the page of its percentage,
// or the nearest page to it that shows the place's first line.
int pageOfPlace(App& app, const PositionRecord& place) {
    const int page = PercentToPage(percentValue(place.percent), app.state.PageCount);
    const int found = FindPageOfTextNear(app, place.anchor, page, kAnchorReach);
    return found ? found : page;
}

// Shows the book just opened at another machine's newer place, and says so
// in the caption for a moment.
void moveOpenedBook(App& app, const SyncApply& apply) {
    AppState& s = app.state;
    PositionSync& sync = PositionSyncOf(app);
    if (s.LoadedBookPath != apply.path || sync.openedPath != apply.path || s.CurrentPage != sync.openedPage ||
        app.host.uptimeMs() - sync.openedAtMs > kMoveOpenedBookMs)
        return;
    // The book just opened still has work going (its chapters are being
    // found): the move waits for it rather than being lost.
    if (s.LoadInProgress) {
        app.host.syncServices().runInBackground([] {}, [&app, apply] { moveOpenedBook(app, apply); },
                                                kMoveRetryMs);
        return;
    }
    if (!ShowPage(app, pageOfPlace(app, apply.record)))
        return;
    sync.openedPage = s.CurrentPage;
    const std::string title = BookTitleFromPath(apply.path);
    app.host.setWindowTitle(title + "（位置来自" + apply.fromName + "）");
    app.host.syncServices().runInBackground([] {},
                                            [&app, title, path = apply.path] {
                                                if (app.state.LoadedBookPath == path)
                                                    app.host.setWindowTitle(title);
                                            },
                                            kCaptionNoteMs);
}

} // namespace

PositionSync& PositionSyncOf(App& app) {
    if (!app.state.PositionSync)
        app.state.PositionSync = std::make_shared<PositionSync>();
    return *app.state.PositionSync;
}

bool StartPositionSync(App& app) {
    PositionSync& sync = PositionSyncOf(app);
    const std::string folder = ReadSetting(app, kOther, kSyncFolderKey);
    SyncPlace place;
    place.url = ReadSetting(app, kOther, kSyncAddressKey);
    place.user = ReadSetting(app, kOther, kSyncUserKey);
    if (folder.empty() && place.url.empty()) {
        app.state.HistoryWritten = nullptr;
        app.state.HistoryOffers.clear();
        return sync.enabled = false;
    }
    auto core = std::make_shared<SyncCore>();
    core->runDirectory = app.host.runDirectory();
    // The machine's identity is read (or made) by the first run, off this thread.
    SyncServices& services = app.host.syncServices();
    if (!folder.empty()) {
        core->makeStore = [folder]() -> std::unique_ptr<SyncStore> {
            return std::make_unique<FolderSyncStore>(folder);
        };
    } else {
        core->makeStore = [&services, place]() mutable {
            place.password = services.loadPassword(place.url, place.user);
            return services.webDavStore(place);
        };
    }
    sync.core = std::move(core);
    sync.enabled = true;
    sync.retryWaiting = false;
    sync.retryDelayMs = 0;
    sync.status.clear();
    // Every write of "Bookmark.lst" from now on shares the places it holds.
    app.state.HistoryWritten = [&app] { RequestSync(app); };
    return true;
}

SyncRequest MakeSyncRequest(App& app) {
    const AppState& s = app.state;
    SyncRequest request;
    request.push = true;
    request.wallMs = app.host.syncServices().wallClockMs();
    const auto& records = s.HistoryRecords;
    bool openInHistory = false;
    for (std::size_t i = 0; i + 1 < records.size(); ++i) {
        if (isPosition(records[i]) || !isPosition(records[i + 1]))
            continue;
        SyncBook book;
        book.path = RecordPath(records[i]);
        book.title = BookTitleFromPath(book.path);
        const std::string& position = records[i + 1];
        book.percent = percentTextOf(position);
        const std::size_t kindAt = position.find("%|:|");
        if (book.percent.empty() || kindAt == std::string::npos)
            continue;
        book.kind = position.size() > kindAt + 4 && position[kindAt + 4] == 'M' ? 'M' : 'A';
        book.savedAt = position.size() > kindAt + 6 ? position.substr(kindAt + 6) : std::string();
        if (book.path == s.LoadedBookPath && s.PageCount > 0) {
            openInHistory = true;
            if (book.percent == PercentText(s.CurrentPage, s.PageCount))
                book.anchor = s.PageFirstLine;
        }
        request.books.push_back(std::move(book));
    }
    if (!openInHistory && !s.LoadedBookPath.empty() && s.PageCount > 0) {
        SyncBook book;
        book.path = s.LoadedBookPath;
        book.title = BookTitleFromPath(book.path);
        book.inHistory = false;
        request.books.push_back(std::move(book));
    }
    return request;
}

void RequestSync(App& app, int delayMs) {
    PositionSync& sync = PositionSyncOf(app);
    if (!sync.enabled)
        return;
    if (sync.running) {
        sync.again = true;
        return;
    }
    sync.running = true;
    // The history as it is when the run starts (after the delay, on the GUI thread).
    auto request = std::make_shared<SyncRequest>();
    auto outcome = std::make_shared<SyncOutcome>();
    if (delayMs <= 0)
        *request = MakeSyncRequest(app);
    else
        request->wallMs = -1;
    app.host.syncServices().runInBackground(
        [core = sync.core, request, outcome] {
            if (request->wallMs >= 0)
                *outcome = RunSyncJob(*core, *request);
        },
        [&app, outcome, request] {
            if (request->wallMs < 0) {
                // The delay is over: now the run itself (it covers any asked for meanwhile).
                PositionSyncOf(app).running = false;
                PositionSyncOf(app).again = false;
                RequestSync(app);
                return;
            }
            PositionSync& done = PositionSyncOf(app);
            done.running = false;
            ++done.runs;
            ApplySyncOutcome(app, *outcome);
            if (done.again) {
                done.again = false;
                RequestSync(app);
            }
        },
        delayMs);
}

void NoteBookOpened(App& app) {
    PositionSync& sync = PositionSyncOf(app);
    if (!sync.enabled)
        return;
    sync.openedPath = app.state.LoadedBookPath;
    sync.openedPage = app.state.CurrentPage;
    sync.openedAtMs = app.host.uptimeMs();
    RequestSync(app);
}

void ApplySyncOutcome(App& app, const SyncOutcome& outcome) {
    AppState& s = app.state;
    PositionSync& sync = PositionSyncOf(app);
    bool changed = false;
    for (const SyncApply& apply : outcome.applies) {
        auto& records = s.HistoryRecords;
        const int at = pairOf(records, apply.path);
        const std::string current =
            at < 0 ? std::string() : percentTextOf(records[static_cast<std::size_t>(at) + 1]);
        // The user saved this book again while the run went on: that place is newer.
        if (current != apply.oldPercent)
            continue;
        std::string bookRecord = BookTitleFromPath(apply.path) + kRecordSeparator + apply.path;
        if (at >= 0) {
            bookRecord = records[static_cast<std::size_t>(at)];
            records.erase(records.begin() + at, records.begin() + at + 2);
        }
        records.insert(records.begin(), {bookRecord, "..." + apply.record.percent + "%" + kRecordSeparator +
                                                         std::string(1, apply.record.kind) + " " +
                                                         localStampText(apply.record.stamp)});
        changed = true;
        moveOpenedBook(app, apply);
    }

    s.HistoryOffers.clear();
    for (const auto& [path, offer] : outcome.offers)
        s.HistoryOffers[path] = offer.percent + "%" + kRecordSeparator + "另一台电脑的位置 " +
                                offer.fromName + (offer.byTitle ? "（按书名，内容不同）" : "");
    if (changed) {
        // Places taken from other machines change nothing of ours to push: the
        // write starts no run of its own.
        auto written = std::exchange(s.HistoryWritten, nullptr);
        WriteBookmarkFile(app);
        s.HistoryWritten = std::move(written);
    }
    if (s.ListShowsHistory && app.host.controlVisible(Control::ListSurface))
        FillFromHistory(app);

    if (outcome.pushFailed || outcome.pullFailed) {
        sync.status = "同步失败：" + outcome.error;
        if (outcome.pushFailed && !sync.retryWaiting) {
            sync.retryDelayMs = std::clamp(sync.retryDelayMs * 2, kFirstRetryMs, kLastRetryMs);
            sync.retryWaiting = true;
            app.host.syncServices().runInBackground([] {},
                                                    [&app] {
                                                        PositionSyncOf(app).retryWaiting = false;
                                                        RequestSync(app);
                                                    },
                                                    sync.retryDelayMs);
        }
    } else {
        sync.retryDelayMs = 0;
        sync.status = "上次同步成功：" + nowText(app);
    }
}

void FinishPositionSync(App& app) {
    PositionSync& sync = PositionSyncOf(app);
    if (!sync.enabled)
        return;
    app.host.syncServices().finishBackground();
    sync.running = false;
    SyncRequest last = MakeSyncRequest(app);
    last.pull = false;
    RunSyncJob(*sync.core, last);
    sync.enabled = false;
}

} // namespace tav
