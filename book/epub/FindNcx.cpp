#include "book/epub/FindNcx.h"

#include "host/files/NativePath.h"
#include "host/text/TextOps.h"

#include <exception>
#include <filesystem>
#include <vector>

namespace tav {
namespace fs = std::filesystem;

namespace {

constexpr const char* kNcxName = "toc.ncx";

struct Listing {
    std::string ncxName; // as found, file-system text
    std::vector<std::string> subdirectories;
};

Listing listDirectory(const std::string& directory) {
    Listing listing;
    std::error_code error;
    for (fs::directory_iterator it(NativePath(directory), error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        const fs::file_type type = it->symlink_status(error).type();
        if (error)
            break;
        if (type == fs::file_type::regular && LowerText(name) == kNcxName) {
            // Of "toc.ncx" and "TOC.NCX" side by side, the exact name is the one.
            if (listing.ncxName.empty() || name == kNcxName)
                listing.ncxName = name;
        } else if (type == fs::file_type::directory && !name.starts_with('.')) {
            listing.subdirectories.push_back(name);
        }
    }
    return listing;
}

} // namespace

void FindNcx(App& app, const std::string& directory) {
    try {
        // Depth first in the order of a recursive walk, with a stack of its own:
        // an archive can nest directories as deep as paths allow.
        std::vector<std::string> pending{directory};
        while (!pending.empty()) {
            const std::string current = std::move(pending.back());
            pending.pop_back();
            app.host.processPendingEvents();
            Listing listing = listDirectory(current);
            if (!listing.ncxName.empty()) {
                app.state.NcxPath = current + PathFromNative(listing.ncxName);
                continue;
            }
            for (auto it = listing.subdirectories.rbegin(); it != listing.subdirectories.rend(); ++it)
                pending.push_back(current + PathFromNative(*it) + "/");
        }
    } catch (const std::exception&) {
        // Out of memory: what was found stands.
    }
}

} // namespace tav
