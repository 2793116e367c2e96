#include "book/epub/ConvertEpub.h"

#include "book/ChunkReader.h"
#include "book/Encoding.h"
#include "book/LineBreaks.h"
#include "book/LoadBook.h"
#include "book/LoadGuard.h"
#include "book/epub/EpubMarkup.h"
#include "book/epub/FindNcx.h"
#include "book/epub/TextPieces.h"
#include "book/epub/UnpackDirectory.h"
#include "book/zip/ZipReader.h"
#include "host/files/FileOps.h"
#include "host/files/NativePath.h"
#include "host/text/GbkCodec.h"
#include "host/text/Unicode.h"
#include "pages/BookTitle.h"
#include "pages/PagePainter.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/stat.h>

namespace tav {
namespace fs = std::filesystem;

namespace {

constexpr const char* kContentExpression = R"(src="([\s\S]*?)html)";
constexpr const char* kTitleExpression = R"(<text>([\s\S]*?)</text>)";
// Smaller content files are covers, title pages and the like.
constexpr std::size_t kMinContentBytes = 2048;

const std::string kDamagedNotice = "此电子书已损坏,部分内容缺失！";
const std::string kTooLargeNotice = "此电子书过大,只载入了部分内容！";

bool holdsSkipWord(std::string_view text) {
    for (const std::string& word : EpubSkipWords())
        if (text.find(word) != std::string_view::npos)
            return true;
    return false;
}

// A file of the book as UTF-8 text. EPUB files are UTF-8, but some books made
// for Chinese readers hold GBK: a text the book rule takes for GBK, unless it
// is well-formed UTF-8 throughout, is decoded as GBK.
bool isUtf8(std::string_view text) {
    return IsUtf8Text(text) || IsWellFormedUtf8(text);
}

std::string toUtf8(const std::string& text) {
    return isUtf8(text) ? text : GbkToUtf8(text);
}

// The navigation file's bytes as text: they end at the first NUL.
std::string readNavigation(const std::string& path, std::size_t maxBytes) {
    return BytesToText(ReadFileBytes(path, maxBytes));
}

// Whether path stays inside the unpacked book once its "." and ".."
// components are resolved. Nothing in the unpacked book is a link, so
// resolving them by their names is exact.
class BookBounds {
public:
    explicit BookBounds(const std::string& unpackDirectory)
        : m_root(fs::path(NativePath(unpackDirectory)).lexically_normal()) {}

    bool contains(const std::string& path) const {
        const fs::path relative = fs::path(NativePath(path)).lexically_normal().lexically_relative(m_root);
        return !relative.empty() && *relative.begin() != ".." && relative != ".";
    }

private:
    fs::path m_root;
};

// The content files the navigation text names, in its order, duplicates kept.
std::vector<std::string> contentPaths(const std::string& navigation, const std::string& ncxPath) {
    const std::string base = ncxPath.substr(0, ncxPath.rfind('/') + 1);
    std::vector<std::string> paths;
    ForEachFirstGroup(navigation, kContentExpression, "html", [&](std::string_view group) {
        if (!group.empty())
            paths.push_back(base + std::string(group) + "html");
        return paths.size() < static_cast<std::size_t>(kMaxNavigationPoints);
    });
    return paths;
}

std::vector<std::string> chapterTitles(const std::string& navigation) {
    std::vector<std::string> titles;
    ForEachFirstGroup(navigation, kTitleExpression, "</text>", [&](std::string_view group) {
        if (!group.empty() && !holdsSkipWord(group))
            titles.emplace_back(group);
        return titles.size() < static_cast<std::size_t>(kMaxNavigationPoints);
    });
    return titles;
}

std::int64_t fileSize(const std::string& path) {
    struct stat info;
    return ::stat(NativePath(path).c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : 0;
}

// What a book may still take: bytes read from content files, text kept.
struct Budget {
    std::int64_t readLeft;
    std::size_t textLeft;
    bool cut = false; // some text of the book was left out
};

// A content file's text: it ends at its first NUL. Of a file longer than
// maxBytes only the first maxBytes are read, ending after their last ">" or
// line break, which are never part of a GBK or UTF-8 character.
std::string readContent(App& app, const std::string& path, std::size_t maxBytes, Budget& budget) {
    std::string bytes;
    ReadFileBytesInto(path, bytes, maxBytes + 1, [&app] { app.host.processPendingEvents(); });
    bytes.resize(std::min(bytes.size(), bytes.find('\0')));
    if (bytes.size() > maxBytes) {
        budget.cut = true;
        bytes.resize(maxBytes);
        const std::size_t end = bytes.find_last_of(">\n");
        bytes.resize(end == std::string::npos ? 0 : end + 1);
    }
    return bytes;
}

// A content file's text as a chunk's: converted from GBK when it is not UTF-8, its
// markup stripped, its CR LF runs squeezed; nothing when it holds one of
// EpubSkipWords. A large file goes through these steps a piece at a time,
// processing events after each: the pieces end right after a ">", so no
// character and no markup is cut, and none of the words either.
std::optional<std::string> contentText(App& app, const std::string& bytes) {
    const bool utf8 = isUtf8(bytes);
    const bool large = bytes.size() > kPieceBytes;
    LineBreakNormalizer normalizer;
    std::string text;
    std::string_view rest = bytes;
    while (!rest.empty()) {
        std::size_t end = rest.size();
        if (end > kPieceBytes) {
            end = rest.rfind('>', kPieceBytes);
            end = end != std::string_view::npos ? end + 1 : std::min(rest.find('>'), rest.size() - 1) + 1;
        }
        const std::string piece = utf8 ? std::string(rest.substr(0, end)) : GbkToUtf8(rest.substr(0, end));
        rest.remove_prefix(end);
        if (holdsSkipWord(piece))
            return std::nullopt;
        normalizer.feed(StripMarkup(piece), text);
        if (large)
            app.host.processPendingEvents();
    }
    normalizer.finish(text);
    return text;
}

void appendChunks(App& app, const std::vector<std::string>& paths, const BookBounds& bounds,
                  const EpubLimits& limits, Budget& budget) {
    for (const std::string& path : paths) {
        if (budget.textLeft == 0) {
            budget.cut = true;
            break;
        }
        if (bounds.contains(path)) {
            budget.readLeft -=
                std::min<std::int64_t>(fileSize(path), static_cast<std::int64_t>(limits.maxFileBytes));
            if (budget.readLeft < 0) {
                budget.cut = true;
                break;
            }
            const std::string bytes = readContent(app, path, limits.maxFileBytes, budget);
            std::optional<std::string> text;
            if (bytes.size() > kMinContentBytes)
                text = contentText(app, bytes);
            if (text) {
                if (text->size() > budget.textLeft) {
                    budget.cut = true;
                    text->resize(CutText(*text, budget.textLeft).end);
                    budget.textLeft = 0; // the book ends here
                } else {
                    budget.textLeft -= text->size();
                }
                AppendInPieces(app.state.TextChunks, *text, kPieceBytes);
            }
        }
        app.host.processPendingEvents();
    }
}

void convert(App& app, const EpubLimits& limits) {
    AppState& s = app.state;
    Canvas& canvas = app.host.canvas();
    // The same screen LoadBook paints, so the two steps of opening look like one.
    ShowLoadingScreen(app, s.BookPath);
    if (!s.ZipReader)
        s.ZipReader = std::make_shared<ZipReader>();
    ZipReader& zip = *s.ZipReader;
    if (!zip.Open(s.BookPath)) {
        s.TextChunks.clear();
        s.ChapterTitles.clear();
        return;
    }
    const UnpackDirectory unpacked(app.host.runDirectory(), BookTitleFromPath(s.BookPath));
    if (!unpacked.path().empty()) {
        // Whatever went wrong while unpacking, what was written whole is used;
        // an entry that failed its check is left out, and the user is told.
        std::string everything;
        int total = 0;
        int done = 0;
        zip.SetSkipDamagedEntries(true);
        // A large archive takes seconds to unpack: the window is served every
        // 50 ms or so meanwhile. Nothing is shown of the progress itself.
        std::int64_t served = app.host.uptimeMs();
        zip.SetCallback(kZipProgressCallback, [](int, int) {});
        zip.SetEventPump([&app, &served] {
            if (app.host.uptimeMs() - served >= 50) {
                app.host.processPendingEvents();
                served = app.host.uptimeMs();
            }
        });
        const int result = zip.ExtractAll(unpacked.path(), everything, total, done);
        zip.SetCallback(kZipProgressCallback, std::function<void(int, int)>());
        zip.SetEventPump({});
        zip.SetSkipDamagedEntries(false);
        if (zip.DamagedEntries() > 0 || result == kZipEntryUnreadable)
            s.BookNotice = kDamagedNotice;
        else if (result == kZipBudgetExceeded)
            s.BookNotice = kTooLargeNotice;
    }
    zip.Close();
    s.TextChunks.clear();
    s.ChapterTitles.clear();
    if (unpacked.path().empty())
        return;

    FindNcx(app, unpacked.path() + "/");
    // NcxPath keeps the last find of any book; only one inside this book counts.
    const BookBounds bounds(unpacked.path());
    const std::string navigation =
        bounds.contains(s.NcxPath) ? toUtf8(readNavigation(s.NcxPath, limits.maxFileBytes)) : std::string();
    const std::vector<std::string> paths = contentPaths(navigation, s.NcxPath);
    canvas.writeText(20, 72, "小说加载30%...");

    Budget budget{limits.maxReadBytes, limits.maxTextBytes};
    appendChunks(app, paths, bounds, limits, budget);
    if (budget.cut && s.BookNotice.empty())
        s.BookNotice = kTooLargeNotice;
    s.ChapterTitles = chapterTitles(navigation);
    canvas.writeText(20, 112, "小说加载60%...");
}

} // namespace

const std::vector<std::string>& EpubSkipWords() {
    static const std::vector<std::string> words{"目录", "版权", "目 录", "扉页", "前言", "简介", "章节目录"};
    return words;
}

void ConvertEpub(App& app, const EpubLimits& limits) {
    AppState& s = app.state;
    if (s.LoadInProgress)
        return;
    LoadGuard guard(s);
    s.BookNotice.clear();
    try {
        convert(app, limits);
    } catch (const std::exception&) {
        // Out of memory: no half-converted book.
        s.TextChunks.clear();
        s.ChapterTitles.clear();
    }
}

} // namespace tav
