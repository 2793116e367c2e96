/*
 * Opens an archive with ZipReader, lists its entries unfiltered and formats each as one
 * tab-separated line, escaping directory and name so that neither can break the line or its
 * columns.
 */
#include "book/zip/ZipListing.h"

#include "book/zip/ZipReader.h"

#include <cstdio>

namespace tav {
namespace {

std::string escapeControls(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // Unsigned, so the bytes of a multi-byte UTF-8 character count as 0x80 or more and are
        // copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

std::optional<std::vector<std::string>> DescribeZipEntries(const std::string& path) {
    ZipReader reader;
    if (!reader.Open(path))
        return std::nullopt;
    std::vector<ZipEntryInfo> entries;
    std::string filter;
    // A negative count means the listing stopped at an entry, so a partial list is not returned.
    if (reader.ListEntries(entries, filter, false) < 0)
        return std::nullopt;
    std::vector<std::string> lines;
    lines.reserve(entries.size());
    for (const ZipEntryInfo& e : entries)
        lines.push_back(escapeControls(e.Directory) + '\t' + escapeControls(e.Name) + '\t' +
                        std::to_string(e.UncompressedSize) + '\t' + std::to_string(e.CompressedSize) + '\t' +
                        e.Crc + '\t' + (e.IsFile ? '1' : '0'));
    return lines;
}

} // namespace tav
