#include "FileOps.h"

#include "host/files/NativePath.h"
#include "host/text/TextOps.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tav {

bool FileExists(const std::string& path) {
    struct stat info;
    return ::stat(NativePath(path).c_str(), &info) == 0;
}

bool DirectoryExists(const std::string& path) {
    struct stat info;
    return ::stat(NativePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void DeleteFile(const std::string& path) {
    const std::string native = NativePath(path);
    struct stat info;
    if (::lstat(native.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
        ::unlink(native.c_str());
}

void DeleteDirectory(const std::string& path) {
    try {
        const std::filesystem::path native(NativePath(path));
        std::error_code error;
        if (std::filesystem::symlink_status(native, error).type() == std::filesystem::file_type::directory)
            std::filesystem::remove_all(native, error);
    } catch (const std::exception&) {
        // Whatever could not be deleted stays; nobody is told.
    }
}

namespace {

// Reads fd to its end into bytes. The size is only a hint: the file may grow
// or shrink while it is read.
bool readToEnd(int fd, std::string& bytes) {
    struct stat info;
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode))
        return false;
    try {
        bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
        std::size_t filled = 0;
        while (true) {
            if (filled == bytes.size())
                bytes.resize(bytes.size() * 2);
            const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return false;
            if (n == 0)
                break;
            filled += static_cast<std::size_t>(n);
        }
        bytes.resize(filled);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace

FileRead ReadFileBytesInto(const std::string& path, std::string& bytes) {
    bytes.clear();
    const int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Failed;
    const bool done = readToEnd(fd, bytes);
    ::close(fd);
    if (done)
        return FileRead::Done;
    bytes.clear();
    bytes.shrink_to_fit();
    return FileRead::Failed;
}

std::string ReadFileBytes(const std::string& path) {
    std::string bytes;
    ReadFileBytesInto(path, bytes);
    return bytes;
}

std::string BytesToText(std::string_view bytes) {
    return std::string(bytes.substr(0, bytes.find('\0')));
}

std::string ReadFileText(const std::string& path) {
    std::string text;
    if (ReadFileBytesInto(path, text) != FileRead::Done)
        return {};
    std::size_t end = text.find('\0');
    if (end == std::string::npos)
        end = text.size();
    // Most files hold no 0x1A at all; only when one is found do the characters
    // before it need walking to see whether it is a character of its own.
    std::size_t boundary = 0;
    for (std::size_t mark = text.find('\x1A'); mark < end; mark = text.find('\x1A', boundary)) {
        while (boundary < mark)
            boundary += GbkCharLength(text, boundary);
        if (boundary == mark) {
            end = mark;
            break;
        }
    }
    text.resize(end);
    return text;
}

} // namespace tav
