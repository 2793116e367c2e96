#pragma once

#include "book/epub/EpubPackage.h"

#include <string>
#include <string_view>
#include <vector>

namespace tav {

// One entry of a book's table of contents: its label (references decoded,
// white space trimmed at both ends) and where it leads. The book's title and
// author in "toc.ncx" are entries too, leading to the book's start.
struct NavEntry {
    std::string label;
    BookAddress target;
    bool bookStart = false;
};

// The entries of an NCX navigation file: its docTitle and docAuthor, then
// every navPoint of its navMap, nested ones after their parent, in document
// order. At most kMaxNavigationPoints.
std::vector<NavEntry> ReadNcx(std::string_view bytes, const std::string& ncxPath);

// The links of an EPUB 3 navigation document's <nav epub:type="toc"> (the
// first <nav> when none has that type), in document order. At most
// kMaxNavigationPoints.
std::vector<NavEntry> ReadNavDocument(std::string_view bytes, const std::string& navPath);

} // namespace tav
