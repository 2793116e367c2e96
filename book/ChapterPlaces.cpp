#include "book/ChapterPlaces.h"

#include "book/BookText.h"
#include "host/text/Unicode.h"

#include <algorithm>

namespace tav {

namespace {

// A title as the text holds it: its line's CR and blanks at either end dropped.
std::u16string titleText(const std::string& title) {
    std::u16string text = Utf8ToUtf16(title);
    const auto blank = [](char16_t c) { return c == u'\r' || c == u'\n' || c == u' ' || c == u'\t'; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && blank(text[start]))
        ++start;
    return text.substr(start);
}

// A title that is not where the next one is expected is passed over when one
// of the few after it is found first.
constexpr std::size_t kLookAhead = 4;

// Finds the titles in order through the book's chunks, each after the one
// before it.
void findPlaces(App& app) {
    AppState& s = app.state;
    // An EPUB book's navigation said where each chapter begins: a chunk of its
    // own, from its first line (a label need not be in the text at all).
    if (s.BookIsEpub && !s.ChapterChunks.empty() && s.ChapterChunks.size() == s.ChapterTitles.size()) {
        std::vector<AppState::ChapterPlace> places;
        places.reserve(s.ChapterChunks.size());
        for (const int chunk : s.ChapterChunks)
            places.push_back({chunk, 0});
        s.ChapterPlaces = std::move(places);
        return;
    }
    std::vector<std::u16string> titles;
    titles.reserve(s.ChapterTitles.size());
    for (const std::string& title : s.ChapterTitles)
        titles.push_back(titleText(title));
    std::vector<AppState::ChapterPlace> places(titles.size());
    BookText book(s);
    std::u16string text;
    std::size_t next = 0;
    for (int chunk = 0; next < titles.size() && book.next(text); ++chunk) {
        std::size_t from = 0;
        while (next < titles.size()) {
            std::size_t found = std::u16string::npos, which = next;
            for (std::size_t j = next; j < std::min(titles.size(), next + kLookAhead); ++j) {
                if (titles[j].empty())
                    continue;
                found = text.find(titles[j], from);
                if (found != std::u16string::npos) {
                    which = j;
                    break;
                }
            }
            if (found == std::u16string::npos)
                break; // on in the next chunk
            places[which] = {chunk, static_cast<int>(found)};
            next = which + 1;
            from = found + titles[which].size();
        }
        app.host.processPendingEvents();
    }
    s.ChapterPlaces = std::move(places);
}

// The book's display line of a place, from 1.
long long lineOf(App& app, const AppState::ChapterPlace& place) {
    const AppState& s = app.state;
    const auto chunk = static_cast<std::size_t>(place.chunk);
    return s.ChunkLineStarts[chunk] + app.host.textBoxes().lineOfOffset(s.ChunkBoxes[chunk], place.offset);
}

} // namespace

int ChapterOfCurrentPage(App& app) {
    AppState& s = app.state;
    if (s.PageCount <= 0 || s.CurrentPage < 1 || s.LinesPerPage <= 0 || s.ChapterTitles.empty() ||
        s.LoadInProgress)
        return -1;
    if (s.ChapterPlaces.size() != s.ChapterTitles.size())
        findPlaces(app);
    const long long pageFirst = static_cast<long long>(s.CurrentPage - 1) * s.LinesPerPage + 1;
    int chapter = -1;
    // The places rise through the book; those not found are passed over.
    int low = 0, high = static_cast<int>(s.ChapterPlaces.size()) - 1;
    while (low <= high) {
        int mid = low + (high - low) / 2;
        int probe = mid;
        while (probe <= high &&
               (s.ChapterPlaces[static_cast<std::size_t>(probe)].chunk < 0 ||
                static_cast<std::size_t>(s.ChapterPlaces[static_cast<std::size_t>(probe)].chunk) >=
                    s.ChunkBoxes.size()))
            ++probe;
        if (probe > high) {
            high = mid - 1;
            continue;
        }
        if (lineOf(app, s.ChapterPlaces[static_cast<std::size_t>(probe)]) <= pageFirst) {
            chapter = probe;
            low = probe + 1;
        } else {
            high = mid - 1;
        }
    }
    return chapter;
}

} // namespace tav
