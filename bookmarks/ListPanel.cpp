/*
 * Builds the rows of one shared list that shows the reading history, the chapter titles or the
 * search hits, and acts on the row under the pointer. The Fill functions load the entries, a
 * layout draws them from the scroll bar's position and notes which rows it drew, HoverAt turns a
 * height into a selection, and toggling or deleting works on that selection. History is a tree,
 * the other lists are flat. Record numbers kept on rows count from 1 into HistoryRecords or the
 * search hits, so rows need refilling once those change.
 */
#include "bookmarks/ListPanel.h"

#include "book/BookSearch.h"
#include "book/ChapterPlaces.h"
#include "bookmarks/History.h"
#include "host/text/TextOps.h"
#include "state/App.h"

#include <algorithm>

namespace tav {

namespace {

constexpr int kRow = ListPanel::kRowHeight;
constexpr int kHighlightTransparency = 65;
constexpr int kTurnedDown = 2700; // tenths of a degree

int surfaceHeight(App& app) {
    return app.host.controlHeight(Control::ListSurface);
}

} // namespace

Picture MakeHighlightBitmap(int height, int width) {
    Picture picture(width, height, 0xFFFFFF);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.set(x, y, static_cast<Colour>((255 << 16) | ((80 - 2 * (y + 1)) << 8)));
    return picture;
}

// Has to run before a row is highlighted, since HoverAt and SelectRow both move the object created
// here.
void ListPanel::Bind(App& app) {
    ListSurface& surface = app.host.listSurface();
    surface.setTemplatePicture(MakeHighlightBitmap(kRow, app.host.controlWidth(Control::ListSurface)),
                               kHighlightTransparency);
    m_highlightObject = surface.createObject(0, 0);
}

// Adds one level below position and returns where the item went. With two entries, a position of
// zeros gives {3, 0, 0}; passing that back gives its first child {3, 1, 0}; passing that gives {3,
// 1, 1}. Nothing goes deeper: the third number is not looked at, so {3, 1, 1} appends another
// sibling under {3, 1}. A parent that does not exist adds nothing and returns an empty position.
ItemPos ListPanel::AddItem(ItemPos position, int expanded, const std::string& text, int record) {
    const int n = static_cast<int>(m_entries.size());
    if (position.top < 1) {
        m_entries.push_back({text, {}, expanded, record});
        return {n + 1, 0, 0};
    }
    if (position.top > n)
        return {};
    ListItem& top = m_entries[static_cast<std::size_t>(position.top - 1)];
    if (position.child < 1) {
        top.children.push_back({text, {}, expanded, record});
        return {position.top, static_cast<int>(top.children.size()), 0};
    }
    if (position.child > static_cast<int>(top.children.size()))
        return {};
    ListItem& child = top.children[static_cast<std::size_t>(position.child - 1)];
    // The lowest level has nothing to open, so the caller's expanded value is dropped.
    child.children.push_back({text, {}, 0, record});
    return {position.top, position.child, static_cast<int>(child.children.size())};
}

// The level moves only the mark, 5 units per level; the text starts at 20 for each level.
void ListPanel::DrawTreeRow(App& app, int y, const std::string& text, bool hasMarker, bool expanded,
                            int level) {
    ListSurface& surface = app.host.listSurface();
    const int indent = 5 * level;
    if (hasMarker) {
        surface.setTextColour(kMarkedRowColour);
        if (expanded) {
            surface.setFontAngle(kTurnedDown);
            surface.writeText(indent + 11, y + 2, ">");
            // The angle belongs to the surface, so it is reset here; otherwise the row's text
            // below would be written turned as well.
            surface.setFontAngle(0);
        } else {
            surface.writeText(indent, y + 2, ">");
        }
    } else {
        surface.setTextColour(kPlainRowColour);
    }
    surface.writeText(20, y + 2, text);
}

void ListPanel::DrawFlatRow(App& app, int y, const std::string& text) {
    ListSurface& surface = app.host.listSurface();
    surface.setTextColour(kPlainRowColour);
    surface.writeText(6, y + 2, text);
}

// y runs over the whole list, hidden rows included, and offset is what the bar has scrolled away.
// With the bar at 2, the first two rows are only counted and the third is drawn at 0 and becomes
// m_visibleRows[0]. Element k is therefore the row drawn at k * kRow, which HoverAt depends on.
void ListPanel::LayoutTree(App& app) {
    m_visibleRows.clear();
    app.host.listSurface().clear();
    const int offset = app.host.listSurface().barPosition() * kRow;
    const int height = surfaceHeight(app);
    int y = 0;
    auto row = [&](ItemPos pos, const std::string& text, bool marker, bool expanded, int level) {
        if (y - offset >= 0) {
            m_visibleRows.push_back(pos);
            DrawTreeRow(app, y - offset, text, marker, expanded, level);
        }
        y += kRow;
    };
    for (int i = 1; i <= static_cast<int>(m_entries.size()); ++i) {
        const ListItem& top = m_entries[static_cast<std::size_t>(i - 1)];
        row({i, 0, 0}, top.text, true, top.expanded != 0, 1);
        if (top.expanded) {
            for (int j = 1; j <= static_cast<int>(top.children.size()); ++j) {
                const ListItem& child = top.children[static_cast<std::size_t>(j - 1)];
                // A child without children of its own gets no mark, and its expanded flag has no
                // effect.
                if (child.children.empty()) {
                    row({i, j, 0}, child.text, false, false, 2);
                    continue;
                }
                row({i, j, 0}, child.text, true, child.expanded != 0, 2);
                if (!child.expanded)
                    continue;
                for (int k = 1; k <= static_cast<int>(child.children.size()); ++k) {
                    if (y - offset - height > 0)
                        return;
                    row({i, j, k}, child.children[static_cast<std::size_t>(k - 1)].text, false, false, 3);
                }
            }
        }
        if (y - offset - height > 0)
            return;
    }
}

// The flat counterpart of LayoutTree, keeping the same rule for m_visibleRows. A row cut by the
// lower edge is still drawn; drawing ends after the first row whose bottom lies beyond that edge.
void ListPanel::LayoutFlat(App& app) {
    m_visibleRows.clear();
    app.host.listSurface().clear();
    const int offset = app.host.listSurface().barPosition() * kRow;
    const int height = surfaceHeight(app);
    for (int i = 1; i <= static_cast<int>(m_entries.size()); ++i) {
        const int y = kRow * (i - 1);
        if (y - offset >= 0) {
            m_visibleRows.push_back({i, 0, 0});
            DrawFlatRow(app, y - offset, m_entries[static_cast<std::size_t>(i - 1)].text);
        }
        if (y + kRow - offset - height > 0)
            return;
    }
}

// Both comparisons are strict, so a height exactly on a row border, 0 included, matches no row. In
// that case, as below the last row, the highlight and the selection stay as they were.
void ListPanel::HoverAt(App& app, int /*x*/, int y) {
    for (int k = 1; k <= static_cast<int>(m_visibleRows.size()); ++k) {
        if (kRow * (k - 1) < y && y < kRow * k) {
            app.host.listSurface().moveObject(m_highlightObject, 0, kRow * (k - 1));
            app.host.listSurface().showObject(m_highlightObject, true);
            m_selection = m_visibleRows[static_cast<std::size_t>(k - 1)];
        }
    }
}

// Gives the top entry of the selected row at whatever depth, or null when the selection no longer
// fits the entries. The pointer goes into m_entries and must not be kept across a refill.
const ListItem* ListPanel::selectedTop() const {
    const int a = m_selection.top;
    return a >= 1 && a <= static_cast<int>(m_entries.size()) ? &m_entries[static_cast<std::size_t>(a - 1)]
                                                             : nullptr;
}

// Opens or closes the selected row if it has something to open, draws the tree again, and then
// reports a pick only for rows below a book. A click on the book row itself just toggles and
// returns nothing.
std::optional<HistoryPick> ListPanel::ToggleHistoryEntry(App& app) {
    const auto [a, b, c] = m_selection;
    if (a > 0 && a <= static_cast<int>(m_entries.size())) {
        ListItem& top = m_entries[static_cast<std::size_t>(a - 1)];
        if (b < 1) {
            top.expanded = top.expanded ? 0 : 1;
        } else if (c < 1 && b <= static_cast<int>(top.children.size()) &&
                   !top.children[static_cast<std::size_t>(b - 1)].children.empty()) {
            ListItem& child = top.children[static_cast<std::size_t>(b - 1)];
            child.expanded = child.expanded ? 0 : 1;
        }
        UpdateScrollRange(app);
        LayoutTree(app);
    }
    const ListItem* top = selectedTop();
    if (b == 0 || !top || b > static_cast<int>(top->children.size()))
        return std::nullopt;
    // The book is the one whose record made this row; the row's own text
    // could be part of another book's title.
    const ListItem& position = top->children[static_cast<std::size_t>(b - 1)];
    // The number comes from the top entry, so a row offered from another machine, which has no
    // record of its own, still leads to the right book.
    const int bookRecord = top->record;
    // "26.9737%|:|A ..." reopens at 26 percent.
    return HistoryPick{bookRecord, bookRecord >= 1 ? LeadingInt(position.text) : 0};
}

std::optional<std::string> ListPanel::SelectedTopText() const {
    const ListItem* top = selectedTop();
    if (!top)
        return std::nullopt;
    return top->text;
}

// Changes only HistoryRecords, after the user agrees. RefreshHistory is what rebuilds the rows
// with new record numbers and writes the file.
void ListPanel::DeleteBookmark(App& app) {
    const auto [a, b, c] = m_selection;
    const ListItem* top = selectedTop();
    if (b == 0 || !top || b > static_cast<int>(top->children.size()))
        return;
    // Another machine's place is not this machine's to delete.
    if (top->children[static_cast<std::size_t>(b - 1)].record < 1)
        return;
    if (app.host.messageBox("是否删除书签？", msgbox::kOkCancel, "删除") != MessageResult::Ok)
        return;
    // Remove the pair this row was made from (its position record and the b
    // records before it), not the first record that happens to hold its text.
    auto& records = app.state.HistoryRecords;
    const int i = top->children[static_cast<std::size_t>(b - 1)].record;
    // i counts from 1 and the book record stands b places before it. For the second of two pairs,
    // i = 4 and b = 1: first is 2 and last is 4, so the elements at 2 and 3 go, the book and its
    // position. Requiring i - b >= 1 keeps first from dropping below zero.
    if (i >= 1 && i <= static_cast<int>(records.size()) && i - b >= 1) {
        const auto first = static_cast<std::size_t>(i - b - 1);
        const auto last = std::min(records.size(), first + static_cast<std::size_t>(b) + 1);
        records.erase(records.begin() + static_cast<std::ptrdiff_t>(first),
                      records.begin() + static_cast<std::ptrdiff_t>(last));
    }
    UpdateScrollRange(app);
}

void ListPanel::UpdateScrollRange(App& app) {
    int rows = 0;
    for (const ListItem& top : m_entries) {
        ++rows;
        if (!top.expanded)
            continue;
        ++rows;
        for (const ListItem& child : top.children)
            if (child.expanded == 1)
                rows += static_cast<int>(child.children.size());
    }
    const int fit = surfaceHeight(app) / kRow;
    ListSurface& surface = app.host.listSurface();
    // Entries of the flat lists are added as expanded and without children, so each was counted
    // twice above and the sum is halved. With 30 chapters, rows is 60, and where 10 fit the
    // maximum is 20.
    surface.setBarMaximum(app.state.ListShowsHistory ? rows - fit : rows / 2 - fit);
    surface.redrawBar();
}

// A new bar position changes which rows are on the surface, so both the drawing and m_visibleRows
// have to be made again.
void ListPanel::OnScrollChanged(App& app) {
    if (app.state.ListShowsHistory)
        LayoutTree(app);
    else
        LayoutFlat(app);
    UpdateScrollRange(app);
}

// For flat lists only, as it draws with LayoutFlat; row counts from 1. The bar moves only when the
// row is out of view, and then leaves about a third of the surface above it: row 50 with 12
// fitting sets the bar to 45, and the row appears at index 4.
void ListPanel::SelectRow(App& app, int row) {
    if (row < 1 || row > static_cast<int>(m_entries.size()))
        return;
    ListSurface& surface = app.host.listSurface();
    UpdateScrollRange(app);
    // At least 1, or on a surface lower than one row no row would ever count as in view.
    const int fit = std::max(1, surfaceHeight(app) / kRow);
    const int position = surface.barPosition();
    if (row - 1 < position || row - 1 >= position + fit)
        surface.setBarPosition(std::max(0, row - 1 - fit / 3));
    LayoutFlat(app);
    m_selection = {row, 0, 0};
    // Uses the position the bar really has, which need not be the one asked for.
    const int shownAt = row - 1 - surface.barPosition();
    if (shownAt >= 0 && shownAt < fit) {
        surface.moveObject(m_highlightObject, 0, kRow * shownAt);
        surface.showObject(m_highlightObject, true);
    }
}

// The panel is created on first use and then lives in the state, so all callers share its entries
// and selection.
ListPanel& ListPanelOf(App& app) {
    if (!app.state.ListPanel)
        app.state.ListPanel = std::make_shared<ListPanel>();
    return *app.state.ListPanel;
}

void FillFromHistory(App& app) {
    ListPanel& panel = ListPanelOf(app);
    panel.Clear();
    // Follows book records only, so each position record lands under the nearest book before it.
    // Records 1 "小说|:|/books/小说.txt" and 2 "...1.6667%|:|A 3-14 9:5:26" give the entry "小说" with
    // record 1 and the child "1.6667%|:|A 3-14 9:5:26" with record 2.
    ItemPos last;
    const auto& records = app.state.HistoryRecords;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string& record = records[i];
        const int index = static_cast<int>(i) + 1;
        if (record.rfind("...", 0) == 0) {
            panel.AddItem(last, 1, record.substr(3), index);
        } else {
            const int end = FindText(record, kRecordSeparator);
            // FindText counts from 1, so end - 1 is the length of the title. A record without a
            // separator still gets a row, with empty text, under which its position can go.
            last = panel.AddItem(
                {}, 1, end < 0 ? std::string() : record.substr(0, static_cast<std::size_t>(end - 1)), index);
        }
    }
    // Another machine's place goes after the book's own, so the rows of the
    // pair keep their numbers.
    if (!app.state.HistoryOffers.empty()) {
        // AddItem below adds only children to existing entries, so this reference and the loop's
        // bounds hold.
        const auto& entries = panel.entries();
        for (std::size_t k = 0; k < entries.size(); ++k) {
            const int record = entries[k].record;
            if (record < 1 || record > static_cast<int>(records.size()))
                continue;
            const auto offer =
                app.state.HistoryOffers.find(RecordPath(records[static_cast<std::size_t>(record - 1)]));
            if (offer != app.state.HistoryOffers.end())
                panel.AddItem({static_cast<int>(k) + 1, 0, 0}, 1, offer->second);
        }
    }
    panel.LayoutTree(app);
    // The bar's range follows the new rows, or the list could not scroll.
    panel.UpdateScrollRange(app);
}

void FillFromTexts(App& app, const std::vector<std::string>& texts) {
    ListPanel& panel = ListPanelOf(app);
    panel.Clear();
    for (const std::string& text : texts)
        panel.AddItem({}, 1, text);
    panel.LayoutFlat(app);
    panel.UpdateScrollRange(app);
}

std::string SearchRowText(App& app, const SearchHit& hit) {
    return std::to_string(PageOfHit(app, hit)) + "页 " + hit.context;
}

// Can be called again as hits arrive: the rows already shown are taken as the first hits and only
// later ones are added. With 40 rows and 55 hits, hits 41 to 55 follow. Hit rows carry a record
// from 1 up, notice rows carry 0, which is how a closing notice is recognised.
void AppendSearchRows(App& app) {
    ListPanel& panel = ListPanelOf(app);
    const SearchState& search = app.state.Search;
    std::size_t shown = panel.entries().size();
    // The "未找到" row, the last row of a truncated list, or rows of another
    // search go first.
    if (shown > search.hits.size() || (shown > 0 && panel.entries().back().record == 0)) {
        panel.Clear();
        shown = 0;
    }
    for (std::size_t i = shown; i < search.hits.size(); ++i)
        panel.AddItem({}, 1, SearchRowText(app, search.hits[i]), static_cast<int>(i) + 1);
    // Waits for the search to be complete, since an empty result before that says nothing yet.
    if (search.hits.empty() && search.complete && panel.entries().empty())
        panel.AddItem({}, 1, "未找到");
    if (search.truncated && search.complete && !search.hits.empty())
        panel.AddItem({}, 1, "只列出前" + std::to_string(search.hits.size()) + "处");
    panel.LayoutFlat(app);
    panel.UpdateScrollRange(app);
}

// Clears first because rows of an earlier search, when no more than the new hits, would be taken
// by AppendSearchRows for rows of this one.
void FillFromSearch(App& app) {
    ListPanelOf(app).Clear();
    AppendSearchRows(app);
}

// History takes precedence over search, and chapters are shown when neither flag is set. A low
// window is raised to 250 without assigning WindowHeight, which RestoreWindowHeight reads to go
// back.
void ShowList(App& app) {
    Host& host = app.host;
    host.setControlVisible(Control::ListSurface, true);
    host.setControlVisible(Control::ListBar, true);
    if (app.state.WindowHeight < 250) {
        host.setControlHeight(Control::MainWindow, 250);
        host.setControlHeight(Control::Canvas, 250);
    }
    if (!app.state.ListShowsHistory && app.state.ListShowsSearch) {
        FillFromSearch(app);
        return;
    }
    if (!app.state.ListShowsHistory) {
        FillFromTexts(app, app.state.ChapterTitles);
        // The chapter being read is marked and in view.
        if (const int chapter = ChapterOfCurrentPage(app); chapter >= 0)
            ListPanelOf(app).SelectRow(app, chapter + 1);
        return;
    }
    // Must come before loading, which lays out the rows from the bar's position. Loading replaces
    // HistoryRecords with the file's records; if the file is missing or blank, the panel keeps the
    // rows it had.
    host.listSurface().setBarPosition(0);
    LoadBookmarkFile(app);
}

// Leaves the entries and the window's height alone; the latter is for RestoreWindowHeight.
void HideList(App& app) {
    if (app.state.ListShowsSearch)
        StopSearch(app.state);
    app.host.setControlVisible(Control::ListSurface, false);
    app.host.setControlVisible(Control::ListBar, false);
}

// Undoes the raising to 250. A window higher than that was never raised, so it is left untouched.
void RestoreWindowHeight(App& app) {
    const int height = app.state.WindowHeight;
    if (height <= 250) {
        app.host.setControlHeight(Control::MainWindow, height);
        app.host.setControlHeight(Control::Canvas, height);
    }
}

} // namespace tav
