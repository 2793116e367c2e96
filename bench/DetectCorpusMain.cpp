// Runs the book encoding detection over a corpus and prints, for each
// expected encoding, how many files were read as which.
//
//   tavrelo-detect-corpus DIR...
//
// A file's expected encoding is the name of the directory it lies in (gbk,
// big5, utf8, utf16le, utf16be; any case); files elsewhere count under their
// directory's name as it is. Files are decided as the loader decides
// (DetectBookEncoding). With TAVRELO_DETECT_LIST=1 every file that was read
// otherwise than expected is listed.

#include "book/Encoding.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string expectedName(const fs::path& file) {
    std::string name = file.parent_path().filename().string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name == "gbk" || name == "gb18030")
        return "GBK";
    if (name == "big5")
        return "Big5";
    if (name == "utf8" || name == "utf-8")
        return "UTF-8";
    if (name == "utf16le" || name == "utf-16le")
        return "UTF-16LE";
    if (name == "utf16be" || name == "utf-16be")
        return "UTF-16BE";
    return name;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tavrelo-detect-corpus DIR...\n");
        return 2;
    }
    const bool list = std::getenv("TAVRELO_DETECT_LIST") != nullptr;
    std::map<std::string, std::map<std::string, int>> counts;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        for (fs::recursive_directory_iterator it(argv[i], error), end; !error && it != end;
             it.increment(error)) {
            if (!it->is_regular_file())
                continue;
            const std::string expected = expectedName(it->path());
            const std::string detected = tav::EncodingName(tav::DetectBookEncoding(it->path().string()));
            ++counts[expected][detected];
            if (list && detected != expected)
                std::printf("  %s: read as %s\n", it->path().c_str(), detected.c_str());
        }
    }
    std::printf("%-10s %6s  read as\n", "expected", "files");
    for (const auto& [expected, detected] : counts) {
        int total = 0;
        for (const auto& [name, n] : detected)
            total += n;
        std::printf("%-10s %6d ", expected.c_str(), total);
        for (const auto& [name, n] : detected)
            std::printf(" %s %d", name.c_str(), n);
        std::printf("\n");
    }
    return 0;
}
