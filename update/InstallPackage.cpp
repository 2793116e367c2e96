#include "update/InstallPackage.h"

#include "book/zip/ZipModes.h"
#include "book/zip/ZipPath.h"
#include "book/zip/ZipReader.h"
#include "host/files/FileOps.h"
#include "host/files/NativePath.h"
#include "update/PackageSignature.h"
#include "update/UpdateFiles.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tav {
namespace {

namespace fs = std::filesystem;

std::string entryPath(const ZipEntryInfo& e) {
    return e.Directory.empty() ? e.Name : e.Directory + "/" + e.Name;
}

// Looks the whole archive over before anything is written: every entry stays
// below the target, none reaches into the staging directory, and the reader is
// at the root.
InstallResult lookOver(ZipReader& zip) {
    std::vector<ZipEntryInfo> entries;
    std::string filter;
    if (zip.ListEntries(entries, filter, false) < 0)
        return InstallResult::NotAnArchive;
    bool hasReader = false;
    for (const ZipEntryInfo& e : entries) {
        const std::string path = entryPath(e);
        if (!IsContainedZipPath(path) || path == kStagingDir ||
            path.starts_with(std::string(kStagingDir) + "/"))
            return InstallResult::UnsafeEntry;
        hasReader = hasReader || (e.IsFile && path == kReaderFile);
    }
    return hasReader ? InstallResult::Installed : InstallResult::NoReader;
}

// Gives the unpacked files the permission bits the archive records; the
// reader is always executable by its owner.
void applyModes(const std::string& packagePath, const std::string& stagingDir) {
    const auto modes = ReadZipUnixModes(packagePath);
    if (modes) {
        for (const auto& [path, mode] : *modes) {
            if (mode != 0 && IsContainedZipPath(path))
                ::chmod(NativePath(stagingDir + "/" + path).c_str(), mode);
        }
    }
    const std::string reader = NativePath(stagingDir + "/" + kReaderFile);
    struct stat info {};
    if (::stat(reader.c_str(), &info) == 0) {
        const mode_t bits = info.st_mode & 0777;
        ::chmod(reader.c_str(), (bits & 0100) ? bits : (bits | 0755));
    }
}

void flushToDisk(const fs::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool SwapInStagedFiles(const std::string& stagingDir, const std::string& dir) {
    const fs::path from = NativePath(stagingDir);
    const fs::path to = NativePath(dir);
    std::error_code error;
    try {
        std::vector<fs::path> files; // relative to the staging directory
        for (fs::recursive_directory_iterator it(from, error), end; !error && it != end;
             it.increment(error)) {
            if (it->is_regular_file(error) && !it->is_symlink(error))
                files.push_back(it->path().lexically_relative(from));
        }
        if (error)
            return false;
        // The reader goes last: until then the old one runs, after it the new one.
        std::stable_partition(files.begin(), files.end(), [](const fs::path& p) { return p != kReaderFile; });
        for (const fs::path& file : files)
            flushToDisk(from / file, O_RDONLY);
        for (const fs::path& file : files) {
            fs::create_directories((to / file).parent_path(), error);
            fs::rename(from / file, to / file, error);
            if (error)
                return false;
        }
        flushToDisk(to, O_RDONLY | O_DIRECTORY);
    } catch (const std::exception&) {
        return false;
    }
    DeleteDirectory(stagingDir);
    return true;
}

InstallResult InstallPackage(const std::string& dir, const std::string& signature,
                             const std::string& publicKey) {
    const std::string package = dir + "/" + kPackageFile;
    const std::string staging = dir + "/" + kStagingDir;
    auto refuse = [&](InstallResult why) {
        DeleteFile(package);
        DeleteDirectory(staging);
        return why;
    };

    switch (CheckPackageSignature(ReadFileBytes(package), signature, publicKey)) {
    case SignatureCheck::Valid:
        break;
    case SignatureCheck::NoKey:
        return refuse(InstallResult::NoKey);
    case SignatureCheck::Missing:
        return refuse(InstallResult::NoSignature);
    case SignatureCheck::Invalid:
        return refuse(InstallResult::BadSignature);
    }

    ZipReader zip;
    if (!zip.Open(package))
        return refuse(InstallResult::NotAnArchive);
    if (const InstallResult verdict = lookOver(zip); verdict != InstallResult::Installed)
        return refuse(verdict);
    DeleteDirectory(staging);
    std::string filter;
    int total = 0;
    int done = 0;
    if (zip.ExtractAll(staging, filter, total, done) != kZipExtractDone)
        return refuse(InstallResult::UnpackFailed);
    zip.Close();
    applyModes(package, staging);
    return SwapInStagedFiles(staging, dir) ? InstallResult::Installed : InstallResult::SwapFailed;
}

} // namespace tav
