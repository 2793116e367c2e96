#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tav {

// Where an address in a book's file leads: a file below the unpack directory
// (its path in the program's terms, "." and ".." resolved, percent escapes
// decoded) and the "#" fragment, without the "#". The path is "" for an
// address that leaves the book (another scheme, an absolute path).
struct BookAddress {
    std::string path;
    std::string fragment;
};
BookAddress ResolveAddress(const std::string& fromFile, std::string_view address);

// The package document's path named by "META-INF/container.xml" (its first
// rootfile of the package type, or its first rootfile), resolved below
// bookRoot (which ends in "/"); "" when it names none.
std::string PackagePath(std::string_view containerXml, const std::string& bookRoot);

// What the package document says of the book: the content files of its
// spine, in reading order, each once; its NCX navigation file (the spine's
// "toc" item, or a manifest item of the NCX type) and its EPUB 3 navigation
// document (the manifest item with the "nav" property); "" when there is none.
struct EpubPackage {
    std::vector<std::string> spine;
    std::string ncxPath;
    std::string navPath;
};
EpubPackage ReadPackage(std::string_view opfBytes, const std::string& opfPath);

} // namespace tav
