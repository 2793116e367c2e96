#pragma once

#include "state/App.h"

#include <cstddef>
#include <functional>
#include <string>

namespace tav {

enum class SearchOutcome {
    Complete,   // the whole book was searched
    Stopped,    // a newer search, a closed list or another book ended it
    Unreadable, // the book's file could not be read again
};

// Searches the open book for text (TextMatcher's rules) from its start,
// chunk by chunk, into Search: it starts afresh (text, book, no hits), and
// the hits are appended in book order as they are found. Window events are
// served every few milliseconds meanwhile, and onFound is called after the
// first hits and then at most once per event pass, so rows can show as they
// come. Anything that changes Search.run while events are served (a new
// search, StopSearch) or another book stops it at once, touching Search no
// more. An empty text or no book finds nothing.
// A search keeps at most maxHits hits (a character on every line of a long
// book would otherwise fill the memory): it then ends as complete with
// Search.truncated set.
inline constexpr std::size_t kMaxSearchHits = 50000;
SearchOutcome SearchBook(App& app, const std::string& text, const std::function<void()>& onFound,
                         std::size_t maxHits = kMaxSearchHits);

// Ends a running search: it stops at its next event pass.
void StopSearch(AppState& s);

// Stops a running search and forgets its results; the list no longer shows them.
void ForgetSearch(AppState& s);

// The size and modification time of a book file, to tell a file replaced
// under the same name; "" when it cannot be read.
std::string BookFileStamp(const std::string& path);

// The page a hit begins on in the present layout; 0 when its chunk has no box.
int PageOfHit(App& app, const SearchHit& hit);

// The hit to go to from the current page: forward, the first hit after the
// one gone to last when that is on the current page, else the first that
// begins on or after the current page; backward the same way round; past
// either end it wraps around. -1 when there are no hits.
int NextHitIndex(App& app, bool forward);

// The first hit that begins on or after the current page (the last hit when
// none does); -1 when there are no hits.
int FirstHitFromCurrentPage(App& app);

} // namespace tav
