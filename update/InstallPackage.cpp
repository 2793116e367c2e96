/*
 * Installs a signed update package over the program's directory. InstallPackage checks the
 * signature, looks the archive over, unpacks it into a staging directory below the target, sets
 * the file modes and then has SwapInStagedFiles rename the files into place. Each stage runs only
 * if the one before succeeded, and a failure removes both the package and the staging directory.
 * The user's settings and bookmarks are left out of the swap, and the reader program itself is
 * moved last.
 */
#include "update/InstallPackage.h"

#include "book/zip/ZipModes.h"
#include "book/zip/ZipPath.h"
#include "book/zip/ZipReader.h"
#include "host/files/FileOps.h"
#include "host/files/NativePath.h"
#include "host/text/TextOps.h"
#include "update/PackageSignature.h"
#include "update/UpdateFiles.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tav {
namespace {

namespace fs = std::filesystem;

// File type bits of a Unix mode, in octal. 0100644 masks to 0100000, a regular file, while a
// symbolic link's 0120777 masks to 0120000 and matches neither constant.
constexpr unsigned kTypeBits = 0170000;
constexpr unsigned kRegularFile = 0100000;
constexpr unsigned kDirectory = 0040000;

// Joins the parts as the archive's full path. An entry at the root gets no leading slash, so it
// can equal kReaderFile.
std::string entryPath(const ZipEntryInfo& e) {
    return e.Directory.empty() ? e.Name : e.Directory + "/" + e.Name;
}

// Looks the whole archive over before anything is written: every entry stays
// below the target, none reaches into the staging directory or is a link (or
// any other special file), and the reader is at the root.
InstallResult lookOver(ZipReader& zip, const std::map<std::string, unsigned>& modes) {
    std::vector<ZipEntryInfo> entries;
    std::string filter;
    if (zip.ListEntries(entries, filter, false) < 0)
        return InstallResult::NotAnArchive;
    for (const auto& [path, mode] : modes) {
        const unsigned type = mode & kTypeBits;
        // Type 0 is let through because an archive may record permissions without a type, or no
        // Unix mode at all.
        if (type != 0 && type != kRegularFile && type != kDirectory)
            return InstallResult::UnsafeEntry;
    }
    bool hasReader = false;
    for (const ZipEntryInfo& e : entries) {
        const std::string path = entryPath(e);
        // The prefix is compared with its slash, so a name that merely begins with the same
        // letters as the staging directory is not refused.
        if (!IsContainedZipPath(path) || path == kStagingDir ||
            path.starts_with(std::string(kStagingDir) + "/"))
            return InstallResult::UnsafeEntry;
        hasReader = hasReader || (e.IsFile && path == kReaderFile);
    }
    // Installed means here only that the archive passed; nothing has been unpacked yet.
    return hasReader ? InstallResult::Installed : InstallResult::NoReader;
}

// Every unpacked file gets 0755 when the archive records an executable bit
// for it and 0644 otherwise, and every directory 0755: what an archive asks
// beyond that (writable by others, set-id) is not granted. The reader is
// always executable.
void applyModes(const std::map<std::string, unsigned>& modes, const std::string& stagingDir) {
    const fs::path root = NativePath(stagingDir);
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const fs::path relative = it->path().lexically_relative(root);
        const auto recorded = modes.find(PathFromNative(relative.string()));
        // One execute bit for owner, group or others is enough: 0750 & 0111 is 0110, so the file
        // gets 0755. A file recorded as 0666 gets 0644, as does one without a recorded mode.
        const bool executable = it->is_directory(error) || relative == kReaderFile ||
                                (recorded != modes.end() && (recorded->second & 0111) != 0);
        ::chmod(it->path().c_str(), executable ? 0755 : 0644);
    }
}

// Asks the system to write a file or directory out to disk. It reports nothing: a path that cannot
// be opened is passed over and the installation goes on.
void flushToDisk(const fs::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// lstat does not follow links, so a link to a directory is not taken for a directory here.
bool isDirectory(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// With lstat even a link whose target is gone counts as standing there.
bool standsAt(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Whether the file can be renamed to dir/file: nothing but directories (not
// links to them) on the way, and no directory at the place itself.
bool placeIsFree(const fs::path& dir, const fs::path& file) {
    fs::path on = dir;
    for (auto part = file.begin(); part != file.end(); ++part) {
        on /= *part;
        const bool last = std::next(part) == file.end();
        // For lib/a.so, lib must be absent or a real directory, and lib/a.so must not be a
        // directory. An existing file at the last place is fine, since the rename replaces it.
        if (last ? isDirectory(on) : (standsAt(on) && !isDirectory(on)))
            return false;
    }
    return true;
}

} // namespace

// Judges by the first path component, in lower case, so anything below a directory of such a name
// counts too. ".ebook.ini.tmp-1" matches as a temporary file of the settings, but "docs/ebook.ini"
// does not.
bool IsUserStatePath(const std::string& path) {
    const std::string first = LowerText(std::string_view(path).substr(0, path.find('/')));
    for (const char* name : {"ebook.ini", "bookmark.lst"}) {
        if (first == name || first.starts_with("." + std::string(name) + ".tmp-"))
            return true;
    }
    return false;
}

// Expects the staging directory on the same file system as the target, because rename cannot cross
// file systems. Only regular files are carried over, so an empty directory in the package is not
// created. On failure the staging directory is left for the caller to remove; on success it is
// deleted here, with any user state files that were skipped.
InstallResult SwapInStagedFiles(const std::string& stagingDir, const std::string& dir) {
    const fs::path from = NativePath(stagingDir);
    const fs::path to = NativePath(dir);
    std::error_code error;
    try {
        std::vector<fs::path> files; // relative to the staging directory
        for (fs::recursive_directory_iterator it(from, error), end; !error && it != end;
             it.increment(error)) {
            const fs::path relative = it->path().lexically_relative(from);
            // is_regular_file follows links, so a link to a file has to be ruled out separately.
            if (it->is_regular_file(error) && !it->is_symlink(error) &&
                !IsUserStatePath(PathFromNative(relative.string())))
                files.push_back(relative);
        }
        // A walk that broke off has an incomplete list, and installing part of a package would mix
        // two versions.
        if (error)
            return InstallResult::SwapFailed;
        // Nothing is moved unless everything can be.
        for (const fs::path& file : files)
            if (!placeIsFree(to, file))
                return InstallResult::PlaceTaken;
        // The reader goes last: until then the old one runs, after it the new one.
        std::stable_partition(files.begin(), files.end(), [](const fs::path& p) { return p != kReaderFile; });
        // Contents go to disk before the renames, so that after a power loss a new name does not
        // stand for data that was never written.
        for (const fs::path& file : files)
            flushToDisk(from / file, O_RDONLY);
        for (const fs::path& file : files) {
            fs::create_directories((to / file).parent_path(), error);
            // Replaces an old file in one step, and a running program keeps the file it already
            // has open. A parent directory that could not be created makes this call fail as well,
            // so one check covers both.
            fs::rename(from / file, to / file, error);
            if (error)
                return InstallResult::SwapFailed;
        }
        // The reader's new name is an entry of this directory, and flushing the file alone need
        // not save it.
        flushToDisk(to, O_RDONLY | O_DIRECTORY);
    } catch (const std::exception&) {
        return InstallResult::SwapFailed;
    }
    DeleteDirectory(stagingDir);
    return InstallResult::Installed;
}

InstallResult InstallPackage(const std::string& dir, const std::string& signature,
                             const std::string& publicKey) {
    const std::string package = dir + "/" + kPackageFile;
    const std::string staging = dir + "/" + kStagingDir;
    // Ends a failed installation: package and staging directory go, and the reason is passed
    // through. The successful path does not call it, so the package file is not deleted here.
    auto refuse = [&](InstallResult why) {
        DeleteFile(package);
        DeleteDirectory(staging);
        return why;
    };

    // Comes before any unpacking code reads the package, so an archive with a bad signature is
    // never parsed.
    switch (CheckPackageSignature(package, signature, publicKey)) {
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
    const std::optional<std::map<std::string, unsigned>> modes = ReadZipUnixModes(package);
    if (!modes || !zip.Open(package))
        return refuse(InstallResult::NotAnArchive);
    if (const InstallResult verdict = lookOver(zip, *modes); verdict != InstallResult::Installed)
        return refuse(verdict);
    // SwapInStagedFiles takes whatever it finds in staging, so leftovers of an interrupted run
    // would be installed along with the new files.
    DeleteDirectory(staging);
    std::string filter;
    int total = 0;
    int done = 0;
    if (zip.ExtractAll(staging, filter, total, done) != kZipExtractDone)
        return refuse(InstallResult::UnpackFailed);
    zip.Close();
    // Modes are set before the swap because a rename keeps them: the reader is executable from the
    // moment it appears in its place.
    applyModes(*modes, staging);
    const InstallResult swapped = SwapInStagedFiles(staging, dir);
    return swapped == InstallResult::Installed ? swapped : refuse(swapped);
}

} // namespace tav
