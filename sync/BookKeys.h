#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace tav {

// The content keys of the books on this machine, by path, so that no book is
// hashed twice: a path whose size and modification time are unchanged keeps
// its key. Kept in the run directory as "SyncKeys.tsv".
class BookKeys {
public:
    // The key of the book at path ("<partial MD5>:<size>"), or nothing when
    // there is no readable file there.
    std::optional<std::string> KeyOf(const std::string& path);

    bool Load(const std::string& file);
    bool Save(const std::string& file) const;
    bool Changed() const { return m_changed; }
    // How many books were hashed since the start (the rest came from the cache).
    int Hashed() const { return m_hashed; }

private:
    struct Entry {
        std::uint64_t size = 0;
        std::int64_t mtimeNs = 0;
        std::string key;
    };
    std::unordered_map<std::string, Entry> m_entries;
    bool m_changed = false;
    int m_hashed = 0;
};

} // namespace tav
