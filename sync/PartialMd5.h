#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tav {

// A book's content key as other readers compute it ("partial MD5"): MD5 over
// 1 KiB samples at offsets 0 and 1024 * 4^i for i = 0..10 (1 KiB, 4 KiB,
// 16 KiB, ... 1 GiB), stopping at the first offset at or past the end; the
// last sample may be short. 32 lower-case hex digits, or nothing when the
// file cannot be read.
std::optional<std::string> PartialMd5(const std::string& path);

// The same over bytes in memory (for tests and for books already read).
std::string PartialMd5OfBytes(const std::string& bytes);

} // namespace tav
