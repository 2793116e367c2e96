#include "host/files/FolderSyncStore.h"

#include "host/files/AtomicWrite.h"
#include "host/files/FileOps.h"
#include "host/files/NativePath.h"

#include <ctime>
#include <dirent.h>
#include <sys/stat.h>

namespace tav {

namespace {

StoreAnswer done() {
    return {StoreStatus::Done, {}};
}

StoreAnswer failed(std::string why) {
    return {StoreStatus::Failed, std::move(why)};
}

// Makes every folder of a relative path below base that is missing.
bool makeFolders(const std::string& base, const std::string& relative) {
    std::string path = base;
    std::size_t from = 0;
    while (from < relative.size()) {
        const std::size_t slash = relative.find('/', from);
        const std::size_t end = slash == std::string::npos ? relative.size() : slash;
        path += "/" + relative.substr(from, end - from);
        if (!DirectoryExists(path) && ::mkdir(NativePath(path).c_str(), 0755) != 0 && !DirectoryExists(path))
            return false;
        from = end + 1;
    }
    return true;
}

// A write cut short by a crash leaves its temporary ".<name>.tmp-XXXXXX"
// beside the file. Only the one machine that writes <name> makes those, so
// that machine may clear them; an hour old, no write of its own is still on.
void removeOwnStaleTemporaries(const std::string& dir, const std::string& name) {
    const std::string prefix = "." + name + ".tmp-";
    DIR* listing = ::opendir(NativePath(dir).c_str());
    if (!listing)
        return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(listing)) {
        const std::string found = PathFromNative(entry->d_name);
        if (found.rfind(prefix, 0) != 0)
            continue;
        struct stat info;
        const std::string path = dir + "/" + found;
        if (::lstat(NativePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            now - info.st_mtime > 3600)
            DeleteFile(path);
    }
    ::closedir(listing);
}

} // namespace

StoreAnswer FolderSyncStore::list(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    if (!DirectoryExists(m_folder))
        return failed("同步目录不存在");
    const std::string path = m_folder + "/tavrelo-sync/" + folder;
    DIR* dir = ::opendir(NativePath(path).c_str());
    if (!dir)
        return {DirectoryExists(path) ? StoreStatus::Failed : StoreStatus::Missing, "无法读取同步目录"};
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = PathFromNative(entry->d_name);
        // Hidden names are temporaries: ours while a write is renamed into
        // place, and those of sync programs while they fetch a file.
        if (name.empty() || name[0] == '.')
            continue;
        struct stat info;
        if (::stat(NativePath(path + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode))
            names.push_back(name);
    }
    ::closedir(dir);
    return done();
}

StoreAnswer FolderSyncStore::read(const std::string& path, std::string& bytes, std::size_t maxBytes) {
    bytes.clear();
    if (!DirectoryExists(m_folder))
        return failed("同步目录不存在");
    // One byte beyond the limit tells a file that fits from one that does not.
    const FileRead result = ReadFileBytesInto(m_folder + "/tavrelo-sync/" + path, bytes, maxBytes + 1);
    if (result == FileRead::Missing)
        return {StoreStatus::Missing, {}};
    if (result == FileRead::Failed)
        return failed("无法读取同步文件");
    if (bytes.size() > maxBytes) {
        bytes.clear();
        return failed("同步文件过大");
    }
    return done();
}

StoreAnswer FolderSyncStore::writeWhole(const std::string& path, const std::string& bytes) {
    if (!DirectoryExists(m_folder))
        return failed("同步目录不存在");
    const std::size_t slash = path.rfind('/');
    const std::string folder =
        "tavrelo-sync" + (slash == std::string::npos ? "" : "/" + path.substr(0, slash));
    if (!makeFolders(m_folder, folder))
        return failed("无法写入同步目录");
    if (!WriteFileAtomic(m_folder + "/tavrelo-sync/" + path, bytes, AtomicLinks::Replace))
        return failed("无法写入同步目录");
    removeOwnStaleTemporaries(m_folder + "/" + folder,
                              path.substr(slash == std::string::npos ? 0 : slash + 1));
    return done();
}

} // namespace tav
