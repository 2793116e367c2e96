#include "book/ChunkReader.h"

#include "book/Encoding.h"
#include "book/LineBreaks.h"
#include "host/files/NativePath.h"
#include "host/text/TextOps.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tav {

namespace {

class OpenFile {
public:
    explicit OpenFile(const std::string& path)
        : m_fd(::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~OpenFile() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // The file's length; -1 for what is not a regular file.
    long long length() const {
        struct stat info;
        if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode))
            return -1;
        return info.st_size;
    }
    // Reads up to n bytes into buffer; the count read (short only at the end), -1 on error.
    long long read(char* buffer, std::size_t n) {
        std::size_t filled = 0;
        while (filled < n) {
            const ssize_t got = ::read(m_fd, buffer + filled, n - filled);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return -1;
            if (got == 0)
                break;
            filled += static_cast<std::size_t>(got);
        }
        return static_cast<long long>(filled);
    }

private:
    int m_fd;
};

// Where a chunk ends and where the next one starts, in the normalised text.
struct Cut {
    std::size_t chunkEnd;
    std::size_t nextStart;
};

// The end of the last whole character of text, which starts on a character.
std::size_t lastCharBoundary(std::string_view text, bool utf8) {
    const std::size_t n = text.size();
    if (!utf8) {
        // GBK cannot be walked backwards: a byte may be a lead or a trail byte.
        std::size_t i = 0;
        while (i < n) {
            const std::size_t length = IsGbkLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
            if (i + length > n)
                break;
            i += length;
        }
        return i;
    }
    auto isContinuation = [&](std::size_t i) { return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; };
    std::size_t start = n;
    while (start > 0 && n - start < 3 && isContinuation(start - 1))
        --start;
    if (start == 0)
        return n;
    const auto lead = static_cast<unsigned char>(text[start - 1]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return n - (start - 1) < length ? start - 1 : n;
}

Cut findCut(std::string_view text, bool utf8) {
    if (const std::size_t crlf = text.rfind("\r\n"); crlf != std::string_view::npos)
        return {crlf, crlf + 2};
    if (const std::size_t lf = text.rfind('\n'); lf != std::string_view::npos)
        return {lf, lf + 1};
    std::size_t end = lastCharBoundary(text, utf8);
    // A CR at the end may be the first half of a CR LF still unread.
    if (end > 1 && text[end - 1] == '\r')
        --end;
    if (end == 0) // a lone first half of a character: only with pieces of a byte or two
        end = text.size();
    return {end, end};
}

void dropNuls(std::string& bytes) {
    if (std::memchr(bytes.data(), '\0', bytes.size()))
        bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
}

bool readChunks(App& app, OpenFile& file, std::size_t pieceBytes) {
    std::vector<std::string>& chunks = app.state.TextChunks;
    const long long length = file.length();
    if (length < 0)
        return false;
    long long position = 0;
    LineBreakNormalizer normalizer;
    std::string pending; // normalised text not yet in a chunk; it starts on a character
    pending.reserve(std::min<std::size_t>(pieceBytes, static_cast<std::size_t>(length)));
    std::string piece;
    std::optional<bool> cutsAsUtf8;
    while (position < length) {
        app.host.processPendingEvents();
        // Chunks stay within pieceBytes: what waits from the last piece counts.
        const std::size_t want = pending.size() < pieceBytes ? pieceBytes - pending.size() : 1;
        piece.resize(want);
        const long long got = file.read(piece.data(), want);
        if (got < 0)
            return false;
        piece.resize(static_cast<std::size_t>(got));
        position += got;
        dropNuls(piece);
        normalizer.feed(piece, pending);
        if (position >= length || static_cast<std::size_t>(got) < want) {
            normalizer.finish(pending);
            chunks.push_back(std::move(pending));
            break;
        }
        if (!cutsAsUtf8)
            cutsAsUtf8 = IsUtf8Text(pending);
        // The chunk takes the pending text; only the short rest after the cut is copied.
        const Cut cut = findCut(pending, *cutsAsUtf8);
        std::string chunk = std::move(pending);
        pending.clear();
        pending.reserve(std::min<std::size_t>(pieceBytes, static_cast<std::size_t>(length - position) +
                                                              chunk.size() - cut.nextStart));
        pending.append(chunk, cut.nextStart);
        chunk.resize(cut.chunkEnd);
        chunks.push_back(std::move(chunk));
    }
    return true;
}

} // namespace

bool ReadTextChunks(App& app, const std::string& path, std::size_t pieceBytes) {
    app.state.TextChunks.clear();
    OpenFile file(path);
    if (!file.isOpen())
        return false;
    try {
        if (readChunks(app, file, std::max<std::size_t>(pieceBytes, 1)))
            return true;
    } catch (const std::bad_alloc&) {
    }
    app.state.TextChunks.clear();
    return false;
}

} // namespace tav
