/*
 * Stores a font's character measures in a checksummed binary file and reads them back only if
 * every check passes. AdvanceCacheKey describes the font, AdvanceCachePath turns that key into a
 * file name, and the same key must go to the read or write call, because the file carries it. The
 * layout is magic, key length, key, record count, records and a CRC over all that precedes it.
 * Reader and writer spell this layout out separately, so a change to one needs the same change in
 * the other, and a new magic to turn old files away.
 */
#include "AdvanceCache.h"

#include "host/files/AtomicWrite.h"
#include "host/files/FileOps.h"
#include "host/files/NativePath.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QRawFont>
#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <zlib.h>

namespace tav {
namespace {

constexpr std::string_view kMagic = "TAVADV1\n";
// Per character: code (2), advance (4), right bearing (2), kind (1), flags (1).
constexpr std::size_t kRecordBytes = 10;
constexpr std::size_t kMaxKeyBytes = 4096;
// Room for the largest key and one record for each of the 65536 UTF-16 code units, with two 4-byte
// lengths and the checksum: 659476 bytes.
constexpr std::size_t kMaxFileBytes = kMagic.size() + 4 + kMaxKeyBytes + 4 + 65536 * kRecordBytes + 4;

std::uint32_t crcOf(std::string_view bytes) {
    return static_cast<std::uint32_t>(
        ::crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Writes the value's bytes in the machine's own order, and as many as its type has, so the
// argument's type decides the field's width in the file.
template <typename T> void put(std::string& out, T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

// On short input it fails and leaves both the view and the value as they were.
template <typename T> bool take(std::string_view& in, T& value) {
    if (in.size() < sizeof(T))
        return false;
    std::memcpy(&value, in.data(), sizeof(T));
    in.remove_prefix(sizeof(T));
    return true;
}

std::string hex(std::uint32_t value) {
    // Eight digits and the terminator; 255 becomes 000000ff, so names built from it have a fixed
    // length.
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
    return text;
}

// The font found for a writing system: its names and size, and checksums of
// its own tables ("head" carries the whole file's checksum and its date).
std::string describeFound(const QFont& font, QFontDatabase::WritingSystem system) {
    const QRawFont raw = QRawFont::fromFont(font, system);
    if (!raw.isValid())
        return " none";
    std::string text = " " + raw.familyName().toStdString() + " / " + raw.styleName().toStdString() + " / " +
                       std::to_string(raw.pixelSize());
    // Length and checksum of each table go into the key, so a change in any one of them leads to a
    // different cache file.
    for (const char* tag : {"head", "hhea", "maxp", "OS/2", "name"}) {
        const QByteArray table = raw.fontTable(tag);
        text += std::string("\n  ") + tag + " " + std::to_string(table.size()) + " " +
                hex(crcOf(std::string_view(table.constData(), static_cast<std::size_t>(table.size()))));
    }
    return text;
}

} // namespace

std::string AdvanceCacheKey(const QFont& font, double ratio) {
    // Chinese text is measured with the font chosen for it, which for a Latin
    // face is a fallback that installing or removing fonts can change.
    const std::string key = "qt " + std::string(qVersion()) + "\nfont " + font.key().toStdString() +
                            "\nfound" + describeFound(font, QFontDatabase::Any) + "\nfor Chinese" +
                            describeFound(font, QFontDatabase::SimplifiedChinese) + "\nratio " +
                            QByteArray::number(ratio, 'g', 6).toStdString();
    // WriteAdvanceCache refuses longer keys, so a key cut here can still be stored.
    return key.substr(0, kMaxKeyBytes);
}

std::string AdvanceCachePath(const std::string& dir, const std::string& key) {
    const auto* bytes = reinterpret_cast<const Bytef*>(key.data());
    const auto size = static_cast<uInt>(key.size());
    // Two different checksums give 16 hex digits. Should two keys still share a name, the key
    // inside the file tells them apart and the later write wins.
    return dir + "/advances-" + hex(crcOf(key)) +
           hex(static_cast<std::uint32_t>(::adler32(1L, bytes, size))) + ".bin";
}

std::vector<CharMetrics::Known> ReadAdvanceCache(const std::string& path, const std::string& key) {
    std::string file;
    // The limit is one byte above the maximum, so an oversized file can be told from one that is
    // exactly full.
    if (ReadFileBytesInto(PathFromNative(path), file, kMaxFileBytes + 1) != FileRead::Done ||
        file.size() > kMaxFileBytes)
        return {};
    std::string_view in = file;
    std::uint32_t stored = 0;
    // The size is checked first because the subtractions of 4 below would wrap around on a shorter
    // file.
    if (in.size() < kMagic.size() + 4 || in.substr(0, kMagic.size()) != kMagic)
        return {};
    std::memcpy(&stored, in.data() + in.size() - 4, 4);
    if (crcOf(in.substr(0, in.size() - 4)) != stored)
        return {};
    in = in.substr(kMagic.size(), in.size() - kMagic.size() - 4);

    std::uint32_t keyBytes = 0, count = 0;
    // The length must match before the bytes are compared; a key that merely begins like the
    // wanted one is refused.
    if (!take(in, keyBytes) || keyBytes != key.size() || in.substr(0, keyBytes) != key)
        return {};
    in.remove_prefix(keyBytes);
    // The records must fill the rest exactly: a count of 3 needs 30 bytes. That is why the results
    // of take in the loop can be ignored, and the bound on count limits the allocation below.
    if (!take(in, count) || count > 65536 || in.size() != count * kRecordBytes)
        return {};

    // Characters come in ascending order, each once, as WriteAdvanceCache
    // writes them.
    std::vector<CharMetrics::Known> known(count);
    // Below every character code, so that code 0 can come first.
    int previous = -1;
    for (CharMetrics::Known& k : known) {
        std::uint16_t c = 0;
        std::int32_t advance = 0;
        std::int16_t bearing = 0;
        std::uint8_t kind = 0, flags = 0;
        take(in, c);
        take(in, advance);
        take(in, bearing);
        take(in, kind);
        take(in, flags);
        // One bad record discards the whole file. The range check on kind also comes before its
        // cast to the enum.
        if (static_cast<int>(c) <= previous || bearing < 0 || kind < CharMetrics::Plain ||
            kind > CharMetrics::Other || flags > 3)
            return {};
        previous = c;
        k.c = static_cast<char16_t>(c);
        k.entry.advance = advance;
        k.entry.negativeRightBearing = bearing;
        k.entry.kind = static_cast<CharMetrics::Kind>(kind);
        // Bit 0 is han and bit 1 is breakAfterIdeograph, so a value of 3 sets both.
        k.entry.han = (flags & 1) != 0;
        k.entry.breakAfterIdeograph = (flags & 2) != 0;
    }
    return known;
}

bool WriteAdvanceCache(const std::string& path, const std::string& key,
                       const std::vector<CharMetrics::Known>& known) {
    const auto ascending = [](const CharMetrics::Known& a, const CharMetrics::Known& b) { return a.c < b.c; };
    // Finds the first neighbours that do not strictly ascend, which includes equal ones. The
    // reader would reject such a file, so it is not written at all.
    if (key.size() > kMaxKeyBytes || known.size() > 65536 ||
        std::adjacent_find(known.begin(), known.end(), std::not_fn(ascending)) != known.end())
        return false;
    std::string file(kMagic);
    file.reserve(kMagic.size() + 8 + key.size() + known.size() * kRecordBytes + 4);
    put(file, static_cast<std::uint32_t>(key.size()));
    file += key;
    put(file, static_cast<std::uint32_t>(known.size()));
    for (const CharMetrics::Known& k : known) {
        put(file, static_cast<std::uint16_t>(k.c));
        // This and the bearing are written with their declared types, which must stay 32 and 16
        // bits wide to match the reader and kRecordBytes.
        put(file, k.entry.advance);
        put(file, k.entry.negativeRightBearing);
        put(file, static_cast<std::uint8_t>(k.entry.kind));
        put(file, static_cast<std::uint8_t>((k.entry.han ? 1 : 0) | (k.entry.breakAfterIdeograph ? 2 : 0)));
    }
    // The checksum is computed before it is appended, so it covers everything from the magic to
    // the last record.
    put(file, crcOf(file));

    std::error_code error;
    const std::filesystem::path dir = std::filesystem::path(path).parent_path();
    // True only when a directory was created, so the permissions of an existing one are left
    // alone.
    if (std::filesystem::create_directories(dir, error))
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, error);
    // The file is the program's own: a link put in its place is replaced, and
    // whatever it named is never written.
    return WriteFileAtomic(PathFromNative(path), file, AtomicLinks::Replace);
}

std::string DefaultAdvanceCacheDirectory() {
    // Relative XDG directories are to be ignored.
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // An unset or relative value falls through to HOME, which has to pass the same test.
    if (cache != nullptr && cache[0] == '/')
        return std::string(cache) + "/Tavrelo";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.cache/Tavrelo";
    return {};
}

} // namespace tav
