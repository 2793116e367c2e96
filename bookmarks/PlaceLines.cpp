/*
 * Keeps, per book, the opening lines of the page its place was saved at and uses them to find that
 * text again. Saving composes the current page, puts the open book's entry first, carries over the
 * other entries read back from the file and writes the result. Opening compares the history's
 * percentage with the stored entry and searches for the stored lines only if the two agree and the
 * cleaning differs. Nothing is cached: both paths read the file afresh.
 */
#include "bookmarks/PlaceLines.h"

#include "book/CleanText.h"
#include "book/FindPage.h"
#include "bookmarks/History.h"
#include "host/files/AtomicWrite.h"
#include "host/files/FileOps.h"
#include "host/text/TabFields.h"
#include "host/text/TextOps.h"
#include "host/text/Unicode.h"
#include "pages/PagePainter.h"

#include <cmath>

namespace tav {

namespace {

// A file whose first line differs reads as empty, so changing this text discards the remembered
// places at the next save.
constexpr std::string_view kHeader = "tavrelo place lines 1";
// The file stays small whatever is in it: at most this many books, this many
// lines of a page each, this long a line, this many bytes read.
constexpr std::size_t kMostEntries = 200;
constexpr std::size_t kMostLines = 3;
constexpr std::size_t kLongestLine = 4096;
constexpr std::size_t kMostBytes = 1u << 20;
// How many pages either side of the percentage's page the lines are looked
// for: dropped advertising lines and blank lines move the text further than
// another window size does.
constexpr int kReach = 30;

std::optional<PlaceLines> parsedEntry(std::string_view line) {
    // Checked on the raw line before any splitting: 4096 * (3 + 1) = 16384 bytes, the text lines
    // plus as much as one more for the other fields.
    if (line.size() > kLongestLine * (kMostLines + 1) || line.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::vector<std::string> fields;
    for (const std::string& raw : SplitText(line, "\t")) {
        std::optional<std::string> field = UnescapedTabField(raw);
        if (!field)
            return std::nullopt;
        fields.push_back(std::move(*field));
    }
    if (fields.size() < 3 || fields[0].empty())
        return std::nullopt;
    PlaceLines entry{fields[0], fields[1], fields[2], {}};
    if (LeadingNumber(entry.percent) < 0 || !IsWellFormedUtf8(entry.cleaning))
        return std::nullopt;
    // A bad or overlong text line is dropped alone; the entry and its other lines stay.
    for (std::size_t i = 3; i < fields.size() && entry.lines.size() < kMostLines; ++i)
        if (IsWellFormedUtf8(fields[i]) && fields[i].size() <= kLongestLine)
            entry.lines.push_back(fields[i]);
    return entry;
}

std::string filePath(App& app) {
    return app.host.runDirectory() + "/" + kPlaceLinesFile;
}

std::vector<PlaceLines> readFile(App& app) {
    return ParsePlaceLines(ReadFileBytes(filePath(app), kMostBytes));
}

// The percentage of the book's position record in the history; nothing when
// the history does not hold the book.
std::optional<double> historyPercent(const AppState& s, const std::string& path) {
    // A book record is followed directly by its position record, which starts with "...". A
    // matching book without one is passed over and the search goes on.
    const auto& records = s.HistoryRecords;
    for (std::size_t i = 0; i + 1 < records.size(); ++i)
        if (!records[i].starts_with("...") && RecordPath(records[i]) == path &&
            records[i + 1].starts_with("..."))
            return RecordPercent(records[i + 1]);
    return std::nullopt;
}

// Repeats until a pass removes nothing, because blanks may be mixed: "abc", space, U+3000, tab
// loses the tab and U+3000 in the first pass and the space in the second.
std::string withoutEndBlanks(std::string_view line) {
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (const std::string_view blank : {" ", "\t", "\r", "\u3000"})
            if (line.ends_with(blank)) {
                line.remove_suffix(blank.size());
                trimmed = true;
            }
    }
    return std::string(line);
}

bool inHistory(const AppState& s, const std::string& path) {
    for (const std::string& record : s.HistoryRecords)
        if (!record.starts_with("...") && RecordPath(record) == path)
            return true;
    return false;
}

} // namespace

std::string PlaceLinesText(const std::vector<PlaceLines>& entries) {
    std::string text(kHeader);
    text += '\n';
    for (const PlaceLines& entry : entries) {
        text += EscapedTabField(entry.path) + '\t' + EscapedTabField(entry.percent) + '\t' +
                EscapedTabField(entry.cleaning);
        for (const std::string& line : entry.lines)
            text += '\t' + EscapedTabField(line);
        text += '\n';
    }
    return text;
}

std::vector<PlaceLines> ParsePlaceLines(std::string_view text) {
    std::vector<PlaceLines> entries;
    std::vector<std::string> lines = SplitText(text, "\n");
    if (lines.empty() || withoutEndBlanks(lines.front()) != kHeader)
        return entries;
    for (std::size_t i = 1; i < lines.size() && entries.size() < kMostEntries; ++i) {
        std::string_view line = lines[i];
        // Only the carriage return goes; trimming all end blanks would also remove tabs, which
        // separate fields.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (std::optional<PlaceLines> entry = parsedEntry(line))
            entries.push_back(std::move(*entry));
    }
    return entries;
}

void RememberPlaceLines(App& app, const std::string& percent) {
    const AppState& s = app.state;
    PlaceLines current{s.LoadedBookPath, percent, s.Reading.LoadedCleaning, {}};
    for (const std::string& line : SplitText(ComposePage(app, s.CurrentPage), kPageLineSeparator)) {
        if (current.lines.size() == kMostLines)
            break;
        // Skipped lines do not count towards the limit, so a page that opens with blank lines
        // still yields up to three lines.
        if (!RemoveBlanks(line).empty() && line.size() <= kLongestLine)
            current.lines.push_back(line);
    }
    std::vector<PlaceLines> entries{std::move(current)};
    const std::string before = ReadFileBytes(filePath(app), kMostBytes);
    // The open book's old entry is left out, so it isn't stored twice. As each save moves its book
    // to the front, the entries saved longest ago fall off at the limit.
    for (PlaceLines& entry : ParsePlaceLines(before))
        if (entries.size() < kMostEntries && entry.path != s.LoadedBookPath && inHistory(s, entry.path))
            entries.push_back(std::move(entry));
    const std::string text = PlaceLinesText(entries);
    if (before != text)
        WriteFileAtomic(filePath(app), text);
}

int PageOfSavedPlace(App& app, double percent, int page) {
    const AppState& s = app.state;
    const std::optional<double> saved = historyPercent(s, s.LoadedBookPath);
    // Only whole percents are compared: 26 matches a saved 26.9737, while 40 is another place and
    // keeps its page.
    if (!saved || std::floor(*saved) != std::floor(percent))
        return page;
    for (const PlaceLines& entry : readFile(app)) {
        if (entry.path != s.LoadedBookPath)
            continue;
        // A differing percentage means the lines belong to another place than the history's.
        if (std::abs(LeadingNumber(entry.percent) - *saved) > 1e-6 ||
            entry.cleaning == s.Reading.LoadedCleaning)
            return page;
        // Uses the saved fraction, not percent: in a 1000-page book, 0.9737 percent is almost ten
        // pages.
        const int near = PercentToPage(*saved, s.PageCount);
        for (const std::string& line : entry.lines) {
            // The indentation is what cleaning changes; the rest of the line is the text.
            const std::string text = withoutEndBlanks(WithoutIndent(line));
            // Later lines serve when an earlier one is not found; 0 means no match.
            if (const int found = FindPageOfTextNear(app, text, near, kReach))
                return found;
        }
        return page;
    }
    return page;
}

} // namespace tav
