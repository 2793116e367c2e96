#include "book/ChunkReader.h"

#include "book/Encoding.h"
#include "host/files/FileOps.h"
#include "host/files/NativePath.h"
#include "host/text/GbkCodec.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tav {

namespace {

// The end of the last whole character of text, which starts on a character
// and is in the given encoding (not UTF-16).
std::size_t lastCharBoundary(std::string_view text, TextEncoding encoding) {
    const std::size_t n = text.size();
    if (encoding != TextEncoding::Utf8) {
        // GBK (and Big5) cannot be walked backwards: a byte may be a lead or a
        // trail byte. GBK's four-byte sequences (GB18030's: lead, digit, lead,
        // digit) go whole.
        const auto* in = reinterpret_cast<const unsigned char*>(text.data());
        const auto isDigit = [](unsigned char b) { return b >= 0x30 && b <= 0x39; };
        std::size_t i = 0;
        while (i < n) {
            std::size_t length = IsGbkLeadByte(in[i]) ? 2 : 1;
            if (length == 2 && encoding == TextEncoding::Gbk && i + 1 < n && isDigit(in[i + 1])) {
                // A lead and a digit start a four-byte sequence unless the
                // bytes after them say otherwise.
                if (i + 2 >= n || (IsGbkLeadByte(in[i + 2]) && (i + 3 >= n || isDigit(in[i + 3]))))
                    length = 4;
            }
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

// Removes the NUL bytes, moving the runs between them: a file padded with
// NULs (or made of nothing else) skips them eight at a time.
void dropNuls(std::string& bytes) {
    char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    char* out = static_cast<char*>(std::memchr(begin, '\0', bytes.size()));
    if (out == nullptr)
        return;
    const char* in = out;
    while (in < end) {
        std::uint64_t word;
        while (end - in >= 8 && (std::memcpy(&word, in, 8), word == 0))
            in += 8;
        while (in < end && *in == '\0')
            ++in;
        const void* nul = std::memchr(in, '\0', static_cast<std::size_t>(end - in));
        const char* runEnd = nul ? static_cast<const char*>(nul) : end;
        std::memmove(out, in, static_cast<std::size_t>(runEnd - in));
        out += runEnd - in;
        in = runEnd;
    }
    bytes.resize(static_cast<std::size_t>(out - begin));
}

// Removes UTF-16's NUL units from text made of whole units (a zero unit is two
// zero bytes in either byte order).
void dropNulUnits(std::string& bytes) {
    char* const begin = bytes.data();
    const std::size_t n = bytes.size() / 2 * 2;
    std::size_t in = 0;
    while (in < n && (begin[in] != 0 || begin[in + 1] != 0))
        in += 2;
    std::size_t out = in;
    for (; in < n; in += 2) {
        if (begin[in] != 0 || begin[in + 1] != 0) {
            begin[out] = begin[in];
            begin[out + 1] = begin[in + 1];
            out += 2;
        }
    }
    bytes.resize(out);
}

// The offset of the last match of units in UTF-16 text that starts on a unit,
// or npos: a match must start on a unit.
std::size_t rfindUnits(std::string_view text, std::string_view units) {
    std::size_t at = text.rfind(units);
    while (at != std::string_view::npos && at % 2 != 0)
        at = at == 0 ? std::string_view::npos : text.rfind(units, at - 1);
    return at;
}

} // namespace

ChunkReader::ChunkReader(const std::string& path, std::size_t pieceBytes)
    : m_fd(OpenRegularFile(path)), m_pieceBytes(std::max<std::size_t>(pieceBytes, 1)) {
    struct stat info;
    if (m_fd >= 0 && ::fstat(m_fd, &info) == 0 && S_ISREG(info.st_mode))
        m_length = info.st_size;
    // A byte-order mark decides the encoding and is no part of the text.
    char start[3];
    const ssize_t got = m_length >= 2 ? ::pread(m_fd, start, 3, 0) : 0;
    const std::string_view head(start, got > 0 ? static_cast<std::size_t>(got) : 0);
    const Utf16Mark mark = FindUtf16Mark(head);
    const std::size_t markBytes = mark != Utf16Mark::None ? 2 : head.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    if (markBytes == 0 ||
        ::lseek(m_fd, static_cast<off_t>(markBytes), SEEK_SET) != static_cast<off_t>(markBytes))
        return;
    m_decided = true;
    m_position = static_cast<long long>(markBytes);
    m_utf16 = mark != Utf16Mark::None;
    m_bigEndian = mark == Utf16Mark::BigEndian;
    m_encoding = !m_utf16 ? TextEncoding::Utf8 : m_bigEndian ? TextEncoding::Utf16Be : TextEncoding::Utf16Le;
}

ChunkReader::ChunkReader(const std::string& path, std::size_t pieceBytes, const Resume& from)
    : ChunkReader(path, pieceBytes) {
    if (from.position < 0 || !isOpen())
        return;
    if (::lseek(m_fd, static_cast<off_t>(from.position), SEEK_SET) != static_cast<off_t>(from.position)) {
        m_failed = true;
        return;
    }
    m_position = from.position;
    m_pending = from.pending;
    m_normalizer = from.normalizer;
    m_encoding = from.encoding;
    m_decided = true;
    m_handedOut = true;
    m_utf16 = from.encoding == TextEncoding::Utf16Le || from.encoding == TextEncoding::Utf16Be;
    m_bigEndian = from.encoding == TextEncoding::Utf16Be;
}

ChunkReader::Resume ChunkReader::resumePoint() const {
    if (!m_handedOut)
        return {};
    return {m_position, m_pending, m_normalizer, m_encoding};
}

// The first piece's text decides, as DetectEncoding does, unless it holds
// nothing that tells UTF-8 from GBK (ASCII, two-byte sequences): then the
// first bytes further on that tell decide, read ahead without moving, so a
// book that is ASCII for its first piece and UTF-8 after it is read (and its
// chapters searched) as UTF-8.
TextEncoding ChunkReader::decideEncoding(bool atEnd) {
    const std::string_view start = m_pending;
    // A UTF-8 character cut by the piece's end is judged with what follows.
    const std::size_t whole = lastCharBoundary(start, TextEncoding::Utf8);
    if (atEnd || SniffUtf8(start.substr(0, whole), true) != Utf8Verdict::Undecided)
        return DetectEncoding(start);
    std::string ahead(start.substr(whole));
    std::string block(std::min<std::size_t>(m_pieceBytes, kDetectorSample), '\0');
    for (long long at = m_position;;) {
        ssize_t n;
        do
            n = ::pread(m_fd, block.data(), block.size(), static_cast<off_t>(at));
        while (n < 0 && errno == EINTR);
        if (n <= 0)
            break;
        at += n;
        ahead.append(block.data(), static_cast<std::size_t>(n));
        const std::size_t judged = lastCharBoundary(ahead, TextEncoding::Utf8);
        switch (SniffUtf8(std::string_view(ahead).substr(0, judged), false)) {
        case Utf8Verdict::Yes:
            return TextEncoding::Utf8;
        case Utf8Verdict::No:
            return DetectorSaysBig5(std::string_view(ahead).substr(0, kDetectorSample)) ? TextEncoding::Big5
                                                                                        : TextEncoding::Gbk;
        case Utf8Verdict::Undecided:
            break;
        }
        ahead.erase(0, judged);
    }
    return SniffUtf8(ahead, false) == Utf8Verdict::Yes ? TextEncoding::Utf8 : DetectEncoding(start);
}

ChunkReader::~ChunkReader() {
    if (m_fd >= 0)
        ::close(m_fd);
}

ChunkReader::Cut ChunkReader::findCut() {
    const std::string_view text = m_pending;
    if (m_utf16)
        return findUtf16Cut();
    if (const std::size_t crlf = text.rfind("\r\n"); crlf != std::string_view::npos)
        return {crlf, crlf + 2};
    if (const std::size_t lf = text.rfind('\n'); lf != std::string_view::npos)
        return {lf, lf + 1};
    std::size_t end = lastCharBoundary(text, m_encoding);
    // A CR at the end may be the first half of a CR LF still unread.
    if (end > 1 && text[end - 1] == '\r')
        --end;
    // No whole character yet (a first half, with pieces of a byte or two):
    // none is handed out, and reading goes on.
    return {end, end};
}

// findCut over UTF-16 text, which is whole units here: the same cuts, found
// on units; without a line break a piece ends before a high surrogate, whose
// low half is still unread.
ChunkReader::Cut ChunkReader::findUtf16Cut() {
    const std::string_view text = m_pending;
    const std::string_view crlf =
        m_bigEndian ? std::string_view("\0\r\0\n", 4) : std::string_view("\r\0\n\0", 4);
    if (const std::size_t at = rfindUnits(text, crlf); at != std::string_view::npos)
        return {at, at + 4};
    if (const std::size_t lf = rfindUnits(text, crlf.substr(2)); lf != std::string_view::npos)
        return {lf, lf + 2};
    const auto unitBefore = [&](std::size_t end) {
        const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + end - 2;
        return m_bigEndian ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0];
    };
    std::size_t end = text.size();
    if (end >= 2 && unitBefore(end) >= 0xD800 && unitBefore(end) <= 0xDBFF)
        end -= 2;
    if (end > 2 && unitBefore(end) == '\r')
        end -= 2;
    return {end, end};
}

bool ChunkReader::next(std::string& chunk) {
    // A piece that ends with nothing whole to hand out (NUL bytes only, half
    // a character) waits for the next: no chunk is cut inside a character,
    // and a run of NULs makes no empty box.
    while (true) {
        if (m_failed || m_position >= m_length)
            return false;
        if (const std::optional<bool> done = readChunk(chunk))
            return *done;
    }
}

std::optional<bool> ChunkReader::readChunk(std::string& chunk) {
    // Chunks stay within the piece size: what waits from the last piece
    // counts. UTF-16 is read in whole units (an odd byte can only end the file).
    const std::size_t room = m_pending.size() < m_pieceBytes ? m_pieceBytes - m_pending.size() : 1;
    const std::size_t want = m_utf16 ? std::max<std::size_t>(4, room / 2 * 2) : room;
    // Read in small steps, each tidied onto what waits at once: the book
    // passes through one buffer of a chunk's size, not two.
    constexpr std::size_t kReadStep = 64u << 10; // even: UTF-16 steps stay on whole units
    m_pending.reserve(std::min<std::size_t>(m_pieceBytes, static_cast<std::size_t>(m_length)));
    std::size_t got = 0;
    std::string oddByte;
    while (got < want) {
        const std::size_t step = std::min(kReadStep, want - got);
        m_piece.resize(step);
        std::size_t part = 0;
        while (part < step) {
            const ssize_t n = ::read(m_fd, m_piece.data() + part, step - part);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                m_failed = true;
                return false;
            }
            if (n == 0)
                break;
            part += static_cast<std::size_t>(n);
        }
        m_piece.resize(part);
        got += part;
        if (m_utf16) {
            if (m_piece.size() % 2 != 0) {
                oddByte = m_piece.back(); // only the file's end is odd
                m_piece.pop_back();
            }
            dropNulUnits(m_piece);
            m_normalizer.feedUtf16(m_piece, m_bigEndian, m_pending);
        } else {
            dropNuls(m_piece);
            m_normalizer.feed(m_piece, m_pending);
        }
        if (part < step)
            break; // the end of the file
    }
    m_position += static_cast<long long>(got);
    const bool atEnd = m_position >= m_length || got < want;
    if (!m_decided) {
        m_encoding = decideEncoding(atEnd);
        m_decided = true;
    }

    if (atEnd) {
        m_normalizer.finish(m_pending);
        // The boxes decode a lone last byte as a bad character.
        m_pending += oddByte;
        m_position = m_length;
        // A book whose text is nothing once tidied (NUL bytes, line breaks, a
        // byte-order mark) is an empty book.
        if (!m_handedOut && m_pending.empty())
            return false;
        m_handedOut = true;
        chunk.swap(m_pending);
        // The last chunk: the reading buffers go now, as the book is about to
        // be whole in memory.
        std::string().swap(m_pending);
        std::string().swap(m_piece);
        return true;
    }
    // The chunk and the pending text trade their storage, so a book is read
    // through the same two buffers (fresh memory costs more than copying): only
    // the short rest after the cut is copied.
    const Cut cut = findCut();
    if (cut.nextStart == 0)
        return std::nullopt;
    m_handedOut = true;
    chunk.swap(m_pending);
    m_pending.clear();
    m_pending.reserve(std::min<std::size_t>(m_pieceBytes, static_cast<std::size_t>(m_length - m_position) +
                                                              chunk.size() - cut.nextStart));
    m_pending.append(chunk, cut.nextStart);
    chunk.resize(cut.chunkEnd);
    return true;
}

} // namespace tav
