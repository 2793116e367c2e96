/*
 * Gives a book file its content key, hashing it with PartialMd5 only when the cached entry for its
 * path no longer fits the file's size and modification time. Load fills the cache from
 * tab-separated lines and Save writes it back, so Load has to run before KeyOf for the stored keys
 * to spare any hashing.
 */
#include "sync/BookKeys.h"

#include "host/files/AtomicWrite.h"
#include "host/files/FileOps.h"
#include "host/files/NativePath.h"
#include "sync/PartialMd5.h"
#include "sync/PositionsFile.h"

#include <charconv>
#include <sys/stat.h>

namespace tav {

namespace {

constexpr std::size_t kMaxCacheBytes = 16u << 20;

// The whole field has to be a number: "12" passes, while "12x" stops at the x and is refused, as
// is an empty field.
template <typename T> bool number(std::string_view text, T& out) {
    return !text.empty() &&
           std::from_chars(text.data(), text.data() + text.size(), out).ptr == text.data() + text.size();
}

} // namespace

std::optional<std::string> BookKeys::KeyOf(const std::string& path) {
    // stat follows links, so a linked book is judged by its target; a directory gets no key.
    struct stat info;
    if (::stat(NativePath(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // Seconds and nanoseconds become one count: 2 s and 5 ns give 2000000005.
    const std::int64_t mtime =
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    if (const auto it = m_entries.find(path);
        it != m_entries.end() && it->second.size == size && it->second.mtimeNs == mtime)
        return it->second.key;
    // A failed hash returns before anything is stored, so an outdated entry stays, but its size or
    // time still keeps it from matching.
    const std::optional<std::string> md5 = PartialMd5(path);
    if (!md5)
        return std::nullopt;
    ++m_hashed;
    m_changed = true;
    std::string key = MakeBookKey(*md5, size);
    m_entries[path] = Entry{size, mtime, key};
    return key;
}

bool BookKeys::Load(const std::string& file) {
    const std::string bytes = ReadFileBytes(file, kMaxCacheBytes);
    std::size_t from = 0;
    while (from < bytes.size()) {
        std::size_t end = bytes.find('\n', from);
        if (end == std::string::npos)
            end = bytes.size();
        const std::string_view line(bytes.data() + from, end - from);
        from = end + 1;
        // path \t size \t mtime \t key
        const std::size_t a = line.find('\t');
        // A missing tab carries npos down to c, so the one check below catches lines with too few
        // fields.
        const std::size_t b = a == std::string_view::npos ? a : line.find('\t', a + 1);
        const std::size_t c = b == std::string_view::npos ? b : line.find('\t', b + 1);
        if (c == std::string_view::npos)
            continue;
        const auto path = UnescapeField(line.substr(0, a));
        Entry entry;
        entry.key = std::string(line.substr(c + 1));
        // A line with a bad field is skipped alone; the rest of the cache still loads.
        if (!path || !number(line.substr(a + 1, b - a - 1), entry.size) ||
            !number(line.substr(b + 1, c - b - 1), entry.mtimeNs) || !IsBookKey(entry.key))
            continue;
        m_entries[*path] = std::move(entry);
    }
    // Entries held before the call count too, not just those read now.
    return !m_entries.empty();
}

bool BookKeys::Save(const std::string& file) const {
    std::string out;
    for (const auto& [path, entry] : m_entries)
        out += EscapeField(path) + "\t" + std::to_string(entry.size) + "\t" + std::to_string(entry.mtimeNs) +
               "\t" + entry.key + "\n";
    return WriteFileAtomic(file, out, AtomicLinks::Replace);
}

} // namespace tav
