/*
 * Keeps passwords in a small text file that is read whole for each lookup and rewritten whole for
 * each change. Both paths go through readLines, which undoes the hex encoding, and the writer
 * encodes every field again. Nothing is cached between calls.
 */
#include "host/files/PasswordFile.h"

#include "host/files/AtomicWrite.h"
#include "host/files/FileOps.h"
#include "host/files/NativePath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace tav {

namespace {

// Hex keeps tabs and line feeds inside a field apart from the separators: "a" and a tab become
// "6109".
std::string hex(const std::string& text) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string unhex(const std::string& text) {
    // Expects the lowercase digits hex writes: "6a" is 6 * 16 + 10 = 106, the letter j.
    auto value = [](char c) { return c >= 'a' ? c - 'a' + 10 : c - '0'; };
    std::string out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        out += static_cast<char>(value(text[i]) * 16 + value(text[i + 1]));
    return out;
}

struct Line {
    std::string url, user, password;
};

std::vector<Line> readLines(const std::string& path) {
    std::vector<Line> lines;
    const std::string bytes = ReadFileBytes(path, 1 << 20);
    std::size_t from = 0;
    while (from < bytes.size()) {
        std::size_t end = bytes.find('\n', from);
        // A last line without a line feed still counts; from then passes the end and stops the
        // loop.
        if (end == std::string::npos)
            end = bytes.size();
        const std::string line = bytes.substr(from, end - from);
        from = end + 1;
        const std::size_t a = line.find('\t');
        // A missing first tab carries npos into b, so one test skips lines with fewer than two
        // tabs.
        const std::size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
        if (b == std::string::npos)
            continue;
        lines.push_back(
            {unhex(line.substr(0, a)), unhex(line.substr(a + 1, b - a - 1)), unhex(line.substr(b + 1))});
    }
    return lines;
}

} // namespace

std::string PasswordFilePath(const std::string& runDirectory) {
    return runDirectory + "/SyncPassword";
}

std::string ReadPasswordFile(const std::string& runDirectory, const std::string& url,
                             const std::string& user) {
    for (const Line& line : readLines(PasswordFilePath(runDirectory)))
        if (line.url == url && line.user == user)
            return line.password;
    return {};
}

bool WritePasswordFile(const std::string& runDirectory, const std::string& url, const std::string& user,
                       const std::string& password) {
    const std::string path = PasswordFilePath(runDirectory);
    std::string out;
    // Every line for this url and user is dropped, duplicates too, and the new one goes last.
    for (const Line& line : readLines(path))
        if (line.url != url || line.user != user)
            out += hex(line.url) + "\t" + hex(line.user) + "\t" + hex(line.password) + "\n";
    if (!password.empty())
        out += hex(url) + "\t" + hex(user) + "\t" + hex(password) + "\n";
    // The file exists with mode 0600 before any secret is written: the atomic
    // write keeps the target's mode, so no copy of it is ever readable by others.
    const std::string native = NativePath(path);
    // Without O_TRUNC the old contents stay until the atomic write replaces them. O_NOFOLLOW
    // refuses a symbolic link as the file itself.
    const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    // The mode given to open only applies to a file it creates; fchmod also narrows one that
    // existed. If that fails, no password is written.
    const bool owned = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return owned && WriteFileAtomic(path, out, AtomicLinks::Replace);
}

} // namespace tav
