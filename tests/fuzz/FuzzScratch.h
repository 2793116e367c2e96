/*
 * Gives a fuzz target one temporary directory, where it writes each input and afterwards looks for
 * leftovers. The directory is made on the first request and kept for later inputs. What one input
 * leaves there is therefore still present for the next, unless the target removes it.
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace tav::fuzz {

// A directory of this process's own, made once, reused for every input and
// removed when the fuzzer ends normally.
class Scratch {
public:
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrelo-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_path = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

inline const std::string& ScratchDirectory() {
    // A run stopped by abort skips this object's destructor, so the directory and the failing
    // input stay on disk.
    static const Scratch scratch;
    return scratch.path();
}

inline void WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The names directly in directory.
inline std::set<std::string> Names(const std::string& directory) {
    std::set<std::string> names;
    // A directory that does not exist gives an empty set instead of an exception.
    std::error_code error;
    for (const auto& e : std::filesystem::directory_iterator(directory, error))
        names.insert(e.path().filename().string());
    return names;
}

} // namespace tav::fuzz
