// Writes one key into whatever "Ebook.ini" the fuzzer makes, and stops the run
// when the write says it succeeded but the key does not read back, when a
// refused write changed the file, or when another key reads otherwise after.
#include "host/files/ProfileFile.h"
#include "host/files/ProfileLines.h"
#include "host/text/StateText.h"
#include "tests/fuzz/FuzzScratch.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool hasOuterBlank(std::string_view s) {
    return !s.empty() && (s.front() == ' ' || s.front() == '\t' || s.back() == ' ' || s.back() == '\t');
}

bool inQuotes(std::string_view s) {
    return s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front();
}

std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

} // namespace

// The input: three length bytes, then the section's, the key's and the
// value's bytes (as the state files' codec reads them, so every text is one
// the file can hold), then the file's bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tav;
    if (size < 3)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t at = 3;
    const auto take = [&](std::size_t n) {
        const std::string_view piece = input.substr(std::min(at, input.size()), n);
        at += piece.size();
        return DecodeStateText(piece);
    };
    const std::string section = take(data[0] % 16), key = take(data[1] % 16), value = take(data[2] % 64);
    const std::string content(input.substr(std::min(at, input.size())));

    const std::string file = fuzz::ScratchDirectory() + "/Ebook.ini";
    fuzz::WriteInput(file, reinterpret_cast<const std::uint8_t*>(content.data()), content.size());

    // Some of the keys the file holds, as they read before.
    std::vector<std::pair<std::string, std::string>> others;
    std::string current;
    for (const ProfileLine& line : ParseProfileLines(content)) {
        if (line.kind == ProfileLine::Kind::Section)
            current = DecodeStateText(line.name);
        else if (line.kind == ProfileLine::Kind::Entry && others.size() < 8 && !current.empty())
            others.emplace_back(current, DecodeStateText(line.name));
    }
    std::vector<std::string> before;
    for (const auto& [s, k] : others)
        before.push_back(ReadProfileString(file, s, k));

    const bool written = WriteProfileString(file, section, key, value);
    if (!written) {
        if (readAll(file) != content)
            std::abort(); // a refused write changed the file
        return 0;
    }
    if (!hasOuterBlank(section) && !hasOuterBlank(key) && !hasOuterBlank(value) && !inQuotes(value) &&
        ReadProfileString(file, section, key) != value)
        std::abort(); // the key does not read back as written
    for (std::size_t i = 0; i < others.size(); ++i) {
        const auto& [s, k] = others[i];
        if (lowerAscii(s) == lowerAscii(section) && lowerAscii(k) == lowerAscii(key))
            continue;
        if (ReadProfileString(file, s, k) != before[i])
            std::abort(); // another key changed
    }
    return 0;
}
