/*
 * Finds a book's package document and reads from it which files make up the book. Each address,
 * whether from the container or the manifest, goes through ResolveAddress, which makes it relative
 * to the file or directory that named it. ReadPackage gathers manifest and spine in one walk and
 * joins them by id afterwards. Input that does not parse gives empty results.
 */
#include "book/epub/EpubPackage.h"

#include "book/epub/ConvertEpub.h"
#include "book/epub/XmlTree.h"
#include "host/text/TextOps.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace tav {
namespace {

// Only the characters before the first colon are tested: "mailto:x" has a scheme, while "a/b:c"
// has none, because "/" is not allowed in one.
bool hasScheme(std::string_view address) {
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    return std::all_of(address.begin(), address.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
               c == '-' || c == '.';
    });
}

} // namespace

BookAddress ResolveAddress(const std::string& fromFile, std::string_view address) {
    const std::string text = TrimmedSpace(std::string(address));
    const std::size_t hash = text.find('#');
    // Split at the "#" before decoding, so that an escaped "%23" stays part of the file name.
    // Without a "#", hash is npos and substr takes the whole text.
    const std::string file = PercentDecoded(std::string_view(text).substr(0, hash));
    BookAddress to;
    to.fragment = hash == std::string::npos ? std::string() : PercentDecoded(text.substr(hash + 1));
    if (hasScheme(file) || file.starts_with('/'))
        return to;
    // An address such as "#ch2" leads into the very file that holds it.
    if (file.empty()) {
        to.path = fromFile;
        return to;
    }
    try {
        // Without a "/" in fromFile, rfind gives npos, and adding 1 wraps to 0: the base is empty.
        // From "b/OEBPS/toc.ncx", the address "../t/a.html" becomes "b/OEBPS/../t/a.html" and then
        // "b/t/a.html".
        const std::string base = fromFile.substr(0, fromFile.rfind('/') + 1);
        to.path = std::filesystem::path(base + file).lexically_normal().generic_string();
    } catch (const std::exception&) {
        to.path.clear();
    }
    return to;
}

std::string PackagePath(std::string_view containerXml, const std::string& bookRoot) {
    const XmlDoc doc = ParseXml(containerXml);
    if (!doc)
        return {};
    std::string first;
    std::string package;
    ForEachElement(xmlDocGetRootElement(doc.get()), [&](const xmlNode* node) {
        if (LocalName(node) != "rootfile")
            return true;
        const std::string path = AttributeValue(node, "full-path");
        if (path.empty())
            return true;
        if (first.empty())
            first = path;
        if (AttributeValue(node, "media-type") == "application/oebps-package+xml") {
            package = path;
            return false;
        }
        return true;
    });
    const std::string chosen = package.empty() ? first : package;
    // bookRoot ends in "/", so ResolveAddress keeps all of it as the base directory.
    return chosen.empty() ? std::string() : ResolveAddress(bookRoot, chosen).path;
}

EpubPackage ReadPackage(std::string_view opfBytes, const std::string& opfPath) {
    EpubPackage package;
    const XmlDoc doc = ParseXml(opfBytes);
    if (!doc)
        return package;
    struct Item {
        std::string path;
        std::string mediaType;
    };
    std::map<std::string, Item> manifest;
    std::vector<std::string> spineIds;
    std::string tocId;
    std::string ncxItem;
    ForEachElement(xmlDocGetRootElement(doc.get()), [&](const xmlNode* node) {
        const std::string_view name = LocalName(node);
        if (name == "item") {
            Item item{ResolveAddress(opfPath, AttributeValue(node, "href")).path,
                      AttributeValue(node, "media-type")};
            const std::string id = AttributeValue(node, "id");
            if (item.path.empty())
                return true;
            // This and the NCX test below read item.path, so they must come before the item is
            // moved into the map.
            if (package.navPath.empty() && HasToken(AttributeValue(node, "properties"), "nav"))
                package.navPath = item.path;
            if (ncxItem.empty() && item.mediaType == "application/x-dtbncx+xml")
                ncxItem = item.path;
            // emplace keeps the first item when an id occurs twice.
            manifest.emplace(id, std::move(item));
        } else if (name == "spine") {
            tocId = AttributeValue(node, "toc");
        } else if (name == "itemref" && spineIds.size() < static_cast<std::size_t>(kMaxNavigationPoints)) {
            spineIds.push_back(AttributeValue(node, "idref"));
        }
        return true;
    });
    // Items without an id are stored under "", so the empty tocId has to be ruled out, or a spine
    // without a "toc" attribute could pick one of them.
    if (const auto toc = manifest.find(tocId); !tocId.empty() && toc != manifest.end())
        package.ncxPath = toc->second.path;
    else
        package.ncxPath = ncxItem;
    // Duplicates are told by path, not id: two manifest items naming the same file give one spine
    // entry, at the first position. An idref with no manifest item is dropped.
    std::set<std::string> seen;
    for (const std::string& id : spineIds) {
        const auto item = manifest.find(id);
        if (item != manifest.end() && seen.insert(item->second.path).second)
            package.spine.push_back(item->second.path);
    }
    return package;
}

} // namespace tav
