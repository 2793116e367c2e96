#pragma once

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tav::test {

// Builds ZIP archives byte by byte with zlib, for what no well-behaved writer
// makes: names with NUL bytes or "..", stated sizes and CRCs that lie, link
// entries, and entries that share one block of data (the overlapping "zip
// bomb", where a small file states many large entries).
struct RawEntry {
    std::string name; // stored as given
    std::string data; // uncompressed
    bool deflate = false;
    std::optional<std::uint32_t> crc{};              // stated CRC-32, the true one by default
    std::optional<std::uint32_t> uncompressedSize{}; // stated size, the true one by default
    std::uint16_t flags = 0;
    std::uint32_t unixMode = 0; // e.g. 0120777 for a symbolic link; 0 for none
    // Index of an earlier entry whose local header and data this entry's
    // directory record points at; its name must be as long as that entry's.
    int sharesDataOf = -1;
};

namespace rawzip {

inline void put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
inline void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

inline std::string deflateRaw(const std::string& data) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

inline std::uint32_t crcOf(const std::string& data) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

} // namespace rawzip

inline std::string BuildRawZip(const std::vector<RawEntry>& entries, const std::string& comment = {}) {
    using namespace rawzip;
    struct Stored {
        std::uint32_t offset, crc, compressedSize, uncompressedSize;
        std::uint16_t method;
    };
    std::string out;
    std::vector<Stored> stored;
    for (const RawEntry& e : entries) {
        if (e.sharesDataOf >= 0) {
            stored.push_back(stored[static_cast<std::size_t>(e.sharesDataOf)]);
            continue;
        }
        const std::string body = e.deflate ? deflateRaw(e.data) : e.data;
        const Stored s{static_cast<std::uint32_t>(out.size()), e.crc.value_or(crcOf(e.data)),
                       static_cast<std::uint32_t>(body.size()),
                       e.uncompressedSize.value_or(static_cast<std::uint32_t>(e.data.size())),
                       static_cast<std::uint16_t>(e.deflate ? 8 : 0)};
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, e.flags);
        put16(out, s.method);
        put16(out, 0x6000); // 12:00
        put16(out, 0x54CE); // 14 June 2022
        put32(out, s.crc);
        put32(out, s.compressedSize);
        put32(out, s.uncompressedSize);
        put16(out, static_cast<std::uint32_t>(e.name.size()));
        put16(out, 0);
        out += e.name;
        out += body;
        stored.push_back(s);
    }
    const auto directoryStart = static_cast<std::uint32_t>(out.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const RawEntry& e = entries[i];
        const Stored& s = stored[i];
        put32(out, 0x02014b50);
        put16(out, e.unixMode != 0 ? (3u << 8) | 20 : 20); // made by: Unix when it has a mode
        put16(out, 20);
        put16(out, e.flags);
        put16(out, s.method);
        put16(out, 0x6000);
        put16(out, 0x54CE);
        put32(out, s.crc);
        put32(out, s.compressedSize);
        put32(out, s.uncompressedSize);
        put16(out, static_cast<std::uint32_t>(e.name.size()));
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put32(out, e.unixMode << 16);
        put32(out, s.offset);
        out += e.name;
    }
    const auto directorySize = static_cast<std::uint32_t>(out.size()) - directoryStart;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put32(out, directorySize);
    put32(out, directoryStart);
    put16(out, static_cast<std::uint32_t>(comment.size()));
    out += comment;
    return out;
}

} // namespace tav::test
