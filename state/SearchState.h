#pragma once

#include <string>
#include <vector>

namespace tav {

// One place the search text was found: where it starts, as the wrapping boxes
// count (the chunk from 0, the offset in its text in UTF-16 units), and how
// far it runs there (units of that chunk, line breaks inside it included);
// a hit that runs on over the chunk's end takes tailUnits more of the next
// chunk. The page is asked of the boxes when needed, so a re-layout keeps the
// hit where it is. context: the hit with some text around it, the hit marked.
struct SearchHit {
    int chunk = 0;
    int offset = 0;
    int length = 0;
    int tailUnits = 0;
    std::string context;
};

// The search inside the open book: what was asked, of which book, what was
// found so far (in book order) and the hit last gone to (-1: none). run
// counts the searches begun or stopped: a search that sees it change stops.
struct SearchState {
    std::string text;
    std::string bookPath;
    std::string bookStamp; // the book file's size and time when it was searched
    std::vector<SearchHit> hits;
    int current = -1;
    unsigned run = 0;
    bool running = false;
    bool complete = false;
    // The search stopped at its most hits (a word on every line): the rows
    // say that only these are listed.
    bool truncated = false;
};

} // namespace tav
