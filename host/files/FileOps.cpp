/*
 * Tests, reads, writes and deletes files, with paths passed through NativePath() before the system
 * sees them. Reading is a chain: OpenRegularFile() admits only regular files, readToEnd() fills
 * the buffer, and ReadFileBytesInto() tells a missing file from a failed read by the errno the
 * open left. ReadFileText() then cuts the bytes where FindTextEnd() finds the end. The existence
 * tests follow a symbolic link at the path, while the deletions look at the link itself.
 */
#include "FileOps.h"

#include "host/files/NativePath.h"
#include "host/text/GbkCodec.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tav {

bool FileExists(const std::string& path) {
    struct stat info;
    // A link whose target is missing counts as not existing, because stat follows it.
    return ::stat(NativePath(path).c_str(), &info) == 0;
}

bool DirectoryExists(const std::string& path) {
    struct stat info;
    return ::stat(NativePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void DeleteFile(const std::string& path) {
    const std::string native = NativePath(path);
    struct stat info;
    // lstat describes a link itself, so a link to a directory is removed here and its target
    // stays.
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

int OpenRegularFile(const std::string& path) {
    const int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info;
    // The check is made on the open descriptor, so it holds for the very file that will be read,
    // even if the path is renamed meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        // Set after close(), which may change errno; ReadFileBytesInto() reads it to choose its
        // result.
        errno = EINVAL;
        return -1;
    }
    // Reads of a regular file never wait anyway; the flag only served the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool IsReadableRegularFile(const std::string& path) {
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

namespace {

// Reads fd to its end, or to maxBytes, into bytes. The size is only a hint:
// the file may grow or shrink while it is read. With afterEachBlock, the file
// is read (and its memory taken) a block at a time, calling it after each.
bool readToEnd(int fd, std::string& bytes, std::size_t maxBytes,
               const std::function<void()>& afterEachBlock) {
    constexpr std::size_t kBlock = 1u << 20;
    struct stat info;
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode))
        return false;
    try {
        // The spare byte lets a file of the expected size reach its end without growing the
        // buffer: for 10 bytes the buffer has 11, and the second read returns 0. It also keeps the
        // size above zero, so doubling always grows it.
        const std::size_t expected = std::min(static_cast<std::size_t>(info.st_size), maxBytes) + 1;
        bytes.resize(afterEachBlock ? std::min(expected, kBlock) : expected);
        std::size_t filled = 0;
        while (filled < maxBytes) {
            // The buffer is full but the limit is not reached. In block mode this is where the
            // callback runs, so a last block that is only partly filled gets no call: a file of
            // 2.5 MiB gives two.
            if (filled == bytes.size()) {
                if (afterEachBlock)
                    afterEachBlock();
                bytes.resize(std::min(afterEachBlock ? bytes.size() + kBlock : bytes.size() * 2, maxBytes));
            }
            const ssize_t n = ::read(fd, bytes.data() + filled, std::min(bytes.size(), maxBytes) - filled);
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
        // Running out of memory becomes an ordinary failure, so the caller still closes fd.
        return false;
    }
}

} // namespace

FileRead ReadFileBytesInto(const std::string& path, std::string& bytes, std::size_t maxBytes,
                           const std::function<void()>& afterEachBlock) {
    bytes.clear();
    const int fd = OpenRegularFile(path);
    // ENOTDIR means that a part of the path is not a directory, so no file can exist there either.
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Failed;
    const bool done = readToEnd(fd, bytes, maxBytes, afterEachBlock);
    ::close(fd);
    if (done)
        return FileRead::Done;
    // A failed read may leave part of the file and a large buffer behind; both are given up.
    bytes.clear();
    bytes.shrink_to_fit();
    return FileRead::Failed;
}

std::string ReadFileBytes(const std::string& path, std::size_t maxBytes) {
    std::string bytes;
    ReadFileBytesInto(path, bytes, maxBytes);
    return bytes;
}

std::string BytesToText(std::string_view bytes) {
    return std::string(bytes.substr(0, bytes.find('\0')));
}

std::string ReadFileText(const std::string& path) {
    std::string text;
    if (ReadFileBytesInto(path, text) != FileRead::Done)
        return {};
    // FindTextEnd() gives npos when nothing ends the text, so the size caps it.
    text.resize(std::min(FindTextEnd(text), text.size()));
    return text;
}

std::size_t FindTextEnd(std::string_view bytes, std::size_t from) {
    const std::size_t nul = bytes.find('\0', from);
    const std::string_view text = bytes.substr(0, nul);
    for (std::size_t mark = text.find('\x1A', from); mark != std::string_view::npos;
         mark = text.find('\x1A', mark + 1)) {
        // Counts the lead bytes just before the mark. After 81 81 the count is 2, they form one
        // character and the mark ends the text; after a single 81 the mark is that character's
        // second byte and the search goes on.
        std::size_t leads = 0;
        while (leads < mark && IsGbkLeadByte(static_cast<unsigned char>(text[mark - 1 - leads])))
            ++leads;
        if (leads % 2 == 0)
            return mark;
    }
    return nul;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing counts as a failure, since retrying it could loop forever.
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace tav
