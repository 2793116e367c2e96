#pragma once

#include "host/api/ListSurface.h"
#include "state/SearchState.h"

#include <optional>
#include <string>
#include <vector>

namespace tav {

struct App;

// A row's place in the list: (top, child, grandchild), each from 1; 0 where the
// position does not reach that level. (3, 1, 0) is the first child of the third row.
struct ItemPos {
    int top = 0;
    int child = 0;
    int grandchild = 0;
    bool operator==(const ItemPos&) const = default;
};

struct ListItem {
    std::string text;
    std::vector<ListItem> children;
    int expanded = 0;
    // The history record (from 1) this row was made from; 0 for other rows.
    int record = 0;
};

// A position row of the history picked by a double click: the book record it
// belongs to (from 1; 0 when the row has none) and the percentage it reopens
// at ("26.9737%|:|A ..." reopens at 26; 0 without a book record).
struct HistoryPick {
    int bookRecord = 0;
    int percent = 0;
};

// The one list the reader shows over the left part of the page: the reading
// history as a tree (book rows with their position rows) or the open book's
// chapters as a flat list. Rows are 16 pixels high; a translucent bar follows
// the mouse and marks the row a double click or right press acts on.
class ListPanel {
public:
    static constexpr int kRowHeight = 16;
    static constexpr Colour kMarkedRowColour = 0x00FFFF; // yellow
    static constexpr Colour kPlainRowColour = 0xECECEC;  // light grey

    // Makes the highlight bar, as wide as the surface now is.
    void Bind(App& app);
    ItemPos AddItem(ItemPos position, int expanded, const std::string& text, int record = 0);
    void LayoutTree(App& app);
    void LayoutFlat(App& app);
    void HoverAt(App& app, int x, int y);
    // A double click on the history: a book row or a position row with rows
    // under it opens or closes; a position row is returned for the caller to
    // open (OpenHistoryEntry).
    std::optional<HistoryPick> ToggleHistoryEntry(App& app);
    // The text of the top-level row marked last, if any (a chapter's heading).
    std::optional<std::string> SelectedTopText() const;
    void DeleteBookmark(App& app);
    // Marks row i (from 1) as a hover would and scrolls it into view when it
    // lies outside, a third of the way down; redraws the flat list.
    void SelectRow(App& app, int row);
    // Removes every row; draws nothing.
    void Clear() { m_entries.clear(); }
    void UpdateScrollRange(App& app);
    void OnScrollChanged(App& app);

    const std::vector<ListItem>& entries() const { return m_entries; }
    const std::vector<ItemPos>& VisibleRows() const { return m_visibleRows; }
    ItemPos Selection() const { return m_selection; }
    int HighlightObject() const { return m_highlightObject; }

private:
    void DrawTreeRow(App& app, int y, const std::string& text, bool hasMarker, bool expanded, int level);
    void DrawFlatRow(App& app, int y, const std::string& text);
    const ListItem* selectedTop() const;

    std::vector<ListItem> m_entries;
    std::vector<ItemPos> m_visibleRows;
    int m_highlightObject = 0;
    ItemPos m_selection;
};

// The highlight bar: a blue picture whose green runs from 78 at the top row down
// by 2 a row (80 - 2 * (y + 1)).
Picture MakeHighlightBitmap(int height, int width);

// The program's one list panel, made on first use.
ListPanel& ListPanelOf(App& app);

// Fill the panel from HistoryRecords (as a tree) or from texts (flat), and draw it.
void FillFromHistory(App& app);
void FillFromTexts(App& app, const std::vector<std::string>& texts);
// The search's results as rows: one per hit, "12页 " and the hit in its
// context; "未找到" for a finished search without hits. FillFromSearch
// starts the rows afresh; AppendSearchRows adds the hits found since, and
// both redraw the list.
void FillFromSearch(App& app);
void AppendSearchRows(App& app);
// The row of a search hit.
std::string SearchRowText(App& app, const SearchHit& hit);
// Shows the panel: the history while ListShowsHistory is set, the search's
// results while ListShowsSearch is, else the chapters.
void ShowList(App& app);
// Hides the surface and its scroll bar; a search whose results it showed
// stops.
void HideList(App& app);
// The list panel raises a low window to 250 pixels; this puts it back.
void RestoreWindowHeight(App& app);

} // namespace tav
