/*
 * Walks an archive's entries with minizip and collects the modes of those made on Unix under their
 * normalised paths; one entry that cannot be described discards the whole result.
 */
#include "book/zip/ZipModes.h"

#include "book/zip/ZipPath.h"
#include "host/files/NativePath.h"

#include <unzip.h>

namespace tav {
namespace {

constexpr unsigned kMadeOnUnix = 3;
constexpr unsigned long kUtf8NameFlag = 1u << 11;
constexpr unsigned kTypeBits = 0170000; // S_IFMT

} // namespace

std::optional<std::map<std::string, unsigned>> ReadZipUnixModes(const std::string& path) {
    unzFile archive = unzOpen64(NativePath(path).c_str());
    if (archive == nullptr)
        return std::nullopt;
    std::map<std::string, unsigned> modes;
    bool readable = true;
    for (int step = unzGoToFirstFile(archive); step == UNZ_OK; step = unzGoToNextFile(archive)) {
        unz_file_info64 info;
        char name[4096];
        if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
            readable = false;
            break;
        }
        if ((info.version >> 8) != kMadeOnUnix)
            continue;
        // minizip does not terminate a name that fills the buffer, so the length comes from the
        // entry, capped at 4,095 bytes.
        std::string entry(name, info.size_filename < sizeof name ? info.size_filename : sizeof name - 1);
        entry = ZipNameText(entry, info.flag & kUtf8NameFlag);
        // The Unix mode sits in the upper 16 bits; the mask turns 0104755 into 0100755. A repeated
        // path keeps its last mode.
        modes[NormalizeZipPath(entry)] = static_cast<unsigned>(info.external_fa >> 16) & (kTypeBits | 0777u);
    }
    unzClose(archive);
    if (!readable)
        return std::nullopt;
    return modes;
}

} // namespace tav
