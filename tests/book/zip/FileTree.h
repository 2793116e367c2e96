#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace tav::test {

// Everything below root (file-system path): directories as "name/" with no
// bytes, links as "<link>", files with their bytes. Nothing when root is missing.
inline std::map<std::string, std::string> FileTree(const std::string& root) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> found;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const std::string relative = fs::relative(it->path(), root).string();
        if (it->is_symlink()) {
            found[relative] = "<link>";
        } else if (it->is_directory()) {
            found[relative + "/"] = "";
        } else {
            std::ifstream in(it->path(), std::ios::binary);
            found[relative] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        }
    }
    return found;
}

} // namespace tav::test
