#include "book/epub/ConvertEpub.h"

#include "book/ChunkReader.h"
#include "book/Encoding.h"
#include "book/LoadBook.h"
#include "book/LoadGuard.h"
#include "book/epub/ContentEncoding.h"
#include "book/epub/ContentText.h"
#include "book/epub/EpubNavigation.h"
#include "book/epub/EpubPackage.h"
#include "book/epub/FindNcx.h"
#include "book/epub/OrderedWork.h"
#include "book/epub/TextPieces.h"
#include "book/epub/UnpackDirectory.h"
#include "book/epub/XmlTree.h"
#include "book/zip/ZipReader.h"
#include "host/files/FileOps.h"
#include "host/files/MachineFacts.h"
#include "host/files/NativePath.h"
#include "host/text/TextEncoding.h"
#include "pages/BookTitle.h"
#include "pages/PagePainter.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <system_error>

namespace tav {
namespace fs = std::filesystem;

namespace {

// Smaller content files are covers, title pages and the like.
constexpr std::size_t kMinContentBytes = 2048;

const std::string kDamagedNotice = "此电子书已损坏,部分内容缺失！";
const std::string kTooLargeNotice = "此电子书过大,只载入了部分内容！";

// One pass over the text rather than one per word (content files are read
// whole, markup included): a word can only begin where its first two bytes
// stand, and those pairs are rare in Chinese text.
bool holdsSkipWord(std::string_view text) {
    const std::vector<std::string>& words = EpubSkipWords();
    static const std::vector<unsigned char> starts = [&words] {
        std::vector<unsigned char> pairs(1 << 16);
        for (const std::string& word : words)
            pairs[static_cast<unsigned char>(word[0]) << 8 | static_cast<unsigned char>(word[1])] = 1;
        return pairs;
    }();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (starts[bytes[i] << 8 | bytes[i + 1]])
            for (const std::string& word : words)
                if (text.substr(i).starts_with(word))
                    return true;
    return false;
}

// A file's bytes end at its first NUL, but for UTF-16 text (with its
// byte-order mark), where every ASCII character holds one.
void endAtNul(std::string& bytes) {
    if (!bytes.starts_with("\xFF\xFE") && !bytes.starts_with("\xFE\xFF"))
        bytes.resize(std::min(bytes.size(), bytes.find('\0')));
}

// A package file (container, package document, navigation) as UTF-8, in the
// encoding it names or, naming none, UTF-8 (GBK when its bytes are not).
std::string packageText(const std::string& path, std::size_t maxBytes) {
    std::string bytes = ReadFileBytes(path, maxBytes);
    endAtNul(bytes);
    const TextEncoding encoding = ContentEncoding(bytes);
    return encoding == TextEncoding::Utf8 ? bytes : DecodeToUtf8(bytes, encoding);
}

// Whether path stays inside the unpacked book once its "." and ".."
// components are resolved. Nothing in the unpacked book is a link, so
// resolving them by their names is exact.
class BookBounds {
public:
    explicit BookBounds(const std::string& unpackDirectory)
        : m_root(fs::path(NativePath(unpackDirectory)).lexically_normal()) {}

    bool contains(const std::string& path) const {
        if (path.empty())
            return false;
        const fs::path relative = fs::path(NativePath(path)).lexically_normal().lexically_relative(m_root);
        return !relative.empty() && *relative.begin() != ".." && relative != ".";
    }

private:
    fs::path m_root;
};

std::int64_t fileSize(const std::string& path) {
    struct stat info;
    return ::stat(NativePath(path).c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : 0;
}

// The threads that unpack and parse a book: the processors this process may
// run on, up to 8 (a shared machine keeps a few for others; more gain little
// on the disk), and no more than there are kBytesPerThread of work for: each
// thread costs memory of its own, and a small book is done before more start.
constexpr std::int64_t kBytesPerThread = std::int64_t{1} << 20;
std::size_t workerThreads(std::int64_t workBytes) {
    const auto processors = static_cast<std::size_t>(AllowedProcessors());
    const auto forWork = static_cast<std::size_t>(std::max<std::int64_t>(workBytes, 0) / kBytesPerThread + 1);
    return std::clamp<std::size_t>(std::min(processors, forWork), 1, 8);
}

// What a book may still take: bytes read from content files, text kept.
struct Budget {
    std::int64_t readLeft;
    std::size_t textLeft;
    bool cut = false; // some text of the book was left out
};

// What a content file gives: its text, or nothing when it is 2,048 bytes or
// shorter, holds one of EpubSkipWords (markup included) or cannot be read;
// cut when only its first maxBytes were read (ending after their last ">" or
// line break, which are never part of a GBK, Big5 or UTF-8 character). Its
// bytes end at its first NUL (endAtNul). Runs on a worker thread: it touches
// nothing of the reader's state.
struct PreparedFile {
    std::optional<ContentText> content;
    bool cut = false;
};

PreparedFile prepareFile(const std::string& path, std::size_t maxBytes,
                         const std::set<std::string>& anchors) {
    PreparedFile file;
    std::string bytes = ReadFileBytes(path, maxBytes + 1);
    endAtNul(bytes);
    if (bytes.size() > maxBytes) {
        file.cut = true;
        bytes.resize(maxBytes);
        const std::size_t end = bytes.find_last_of(">\n");
        bytes.resize(end == std::string::npos ? 0 : end + 1);
    }
    if (bytes.size() <= kMinContentBytes)
        return file;
    const TextEncoding encoding = ContentEncoding(bytes);
    if (encoding != TextEncoding::Utf8)
        bytes = DecodeToUtf8(bytes, encoding);
    if (!holdsSkipWord(bytes))
        file.content = ReadContentText(bytes, anchors);
    return file;
}

// Appends text to the book's chunks (AppendInPieces), beginning a new chunk at
// each line start in lineStarts, where the boundary between the chunks stands
// for the line break: the display lines are the same, and each of those lines
// is the first of a chunk. Gives the chunk each of lineStarts begins.
std::map<std::size_t, int> appendCutAt(std::vector<std::string>& chunks, std::string_view text,
                                       const std::set<std::size_t>& lineStarts) {
    std::map<std::size_t, int> chunkOf;
    std::size_t from = 0;
    for (const std::size_t at : lineStarts) {
        if (at > from && at >= 2 && at <= text.size() && text.substr(at - 2, 2) == "\r\n") {
            AppendInPieces(chunks, text.substr(from, at - 2 - from), kPieceBytes);
            from = at;
        }
        chunkOf[at] = static_cast<int>(chunks.size());
    }
    AppendInPieces(chunks, text.substr(from), kPieceBytes);
    return chunkOf;
}

// The book's navigation: "toc.ncx" (the one the package document names, or
// the one FindNcx finds), or, without one that lists anything, the EPUB 3
// navigation document.
std::vector<NavEntry> readNavigation(App& app, const EpubPackage& package, const std::string& root,
                                     const BookBounds& bounds, std::size_t maxBytes) {
    AppState& s = app.state;
    if (bounds.contains(package.ncxPath) && fs::is_regular_file(NativePath(package.ncxPath)))
        s.NcxPath = package.ncxPath;
    else
        FindNcx(app, root);
    std::vector<NavEntry> entries;
    // NcxPath keeps the last find of any book; only one inside this book counts.
    if (bounds.contains(s.NcxPath))
        entries = ReadNcx(packageText(s.NcxPath, maxBytes), s.NcxPath);
    const bool listsChapters =
        std::any_of(entries.begin(), entries.end(), [](const NavEntry& e) { return !e.bookStart; });
    if (!listsChapters && bounds.contains(package.navPath))
        entries = ReadNavDocument(packageText(package.navPath, maxBytes), package.navPath);
    return entries;
}

// The content files in reading order: the spine's; without one, those the
// navigation leads to, each once, in its order.
std::vector<std::string> readingOrder(const EpubPackage& package, const std::vector<NavEntry>& navigation) {
    if (!package.spine.empty())
        return package.spine;
    std::vector<std::string> files;
    std::set<std::string> seen;
    for (const NavEntry& e : navigation)
        if (!e.target.path.empty() && seen.insert(e.target.path).second)
            files.push_back(e.target.path);
    return files;
}

// Where the chapters begin: the chunk each content file's text begins at
// (for a file that gave no text, the next one's), and the chunk each anchor
// the navigation leads to begins at.
struct ChapterPlaces {
    std::map<std::string, int> files;
    std::map<std::pair<std::string, std::string>, int> anchors;
};

// A content file in reading order: read and parsed by a worker while the
// files before it are appended, unless it is outside the book.
struct FileInWork {
    std::string path;
    bool inBook = false;
    std::int64_t bytes = 0;
};

// Files are read and parsed a few at a time on worker threads, each on its
// own, with at most kBytesInWork of them read ahead (the GUI thread serves the
// window meanwhile); their text is appended in reading order, so the result
// is the same as one file after the other.
constexpr std::int64_t kBytesInWork = std::int64_t{64} << 20;

void appendText(std::vector<std::string>& chunks, const std::string& path, ContentText& content,
                Budget& budget, ChapterPlaces& places) {
    std::string& text = content.text;
    if (text.size() > budget.textLeft) {
        budget.cut = true;
        text.resize(CutText(text, budget.textLeft).end);
        budget.textLeft = 0; // the book ends here
    } else {
        budget.textLeft -= text.size();
    }
    std::set<std::size_t> lineStarts;
    for (const auto& [id, offset] : content.anchors)
        if (offset <= text.size())
            lineStarts.insert(offset);
    const std::map<std::size_t, int> chunkOf = appendCutAt(chunks, text, lineStarts);
    for (const auto& [id, offset] : content.anchors)
        if (const auto found = chunkOf.find(offset); found != chunkOf.end())
            places.anchors[{path, id}] = found->second;
}

void appendChunks(App& app, const std::vector<std::string>& files, const std::vector<NavEntry>& navigation,
                  const BookBounds& bounds, const EpubLimits& limits, Budget& budget, ChapterPlaces& places) {
    GuardXmlParser(); // here, before any worker parses
    std::map<std::string, std::set<std::string>> wanted;
    for (const NavEntry& e : navigation)
        if (!e.target.fragment.empty())
            wanted[e.target.path].insert(e.target.fragment);
    // The files read, in order, up to the first the read budget has no room
    // for: the book ends before it.
    std::vector<FileInWork> inOrder;
    bool beyondBudget = false;
    for (const std::string& path : files) {
        FileInWork file{path, bounds.contains(path), 0};
        if (file.inBook) {
            file.bytes =
                std::min<std::int64_t>(fileSize(file.path), static_cast<std::int64_t>(limits.maxFileBytes));
            budget.readLeft -= file.bytes;
            if (budget.readLeft < 0) {
                beyondBudget = true;
                break;
            }
        }
        inOrder.push_back(std::move(file));
    }
    std::vector<std::int64_t> sizes;
    for (const FileInWork& file : inOrder) {
        sizes.push_back(file.bytes);
        wanted[file.path]; // every file has its entry before a worker looks one up
    }
    std::int64_t contentBytes = 0;
    for (const std::int64_t size : sizes)
        contentBytes += size;
    OrderedWork<PreparedFile> work(
        std::move(sizes), kBytesInWork, workerThreads(contentBytes), [&](std::size_t i) {
            const FileInWork& file = inOrder[i];
            return file.inBook ? prepareFile(file.path, limits.maxFileBytes, wanted.at(file.path))
                               : PreparedFile{};
        });
    std::vector<std::string>& chunks = app.state.TextChunks;
    for (std::size_t i = 0; i < inOrder.size(); ++i) {
        if (budget.textLeft == 0) {
            budget.cut = true;
            return; // the files still in work are waited for as they go
        }
        const FileInWork& file = inOrder[i];
        places.files[file.path] = static_cast<int>(chunks.size());
        while (!work.waitForNext(std::chrono::milliseconds(20)))
            app.host.processPendingEvents();
        PreparedFile prepared = work.takeNext();
        budget.cut = budget.cut || prepared.cut;
        if (prepared.content && !prepared.content->text.empty()) {
            const std::size_t first = chunks.size();
            appendText(chunks, file.path, *prepared.content, budget, places);
            // Laid out by the boxes' threads while the next files are parsed;
            // a long file gives many chunks, and the window is served between them.
            for (std::size_t c = first; c < chunks.size(); ++c) {
                if (c > first)
                    app.host.processPendingEvents();
                BoxChunkEarly(app, chunks[c]);
            }
        }
        app.host.processPendingEvents();
    }
    if (beyondBudget)
        budget.cut = true;
}

// The chapter list: the navigation's labels, but those holding one of
// EpubSkipWords, each with the chunk its chapter begins at (-1 when the book
// does not hold it).
void listChapters(AppState& s, const std::vector<NavEntry>& navigation, const ChapterPlaces& places) {
    const int chunkCount = static_cast<int>(s.TextChunks.size());
    for (const NavEntry& e : navigation) {
        if (e.label.empty() || holdsSkipWord(e.label))
            continue;
        int chunk = e.bookStart ? 0 : -1;
        if (const auto anchor = places.anchors.find({e.target.path, e.target.fragment});
            anchor != places.anchors.end())
            chunk = anchor->second;
        else if (const auto file = places.files.find(e.target.path); file != places.files.end())
            chunk = file->second;
        s.ChapterTitles.push_back(e.label);
        s.ChapterChunks.push_back(chunk < chunkCount ? chunk : -1);
    }
}

void convert(App& app, const EpubLimits& limits) {
    AppState& s = app.state;
    Canvas& canvas = app.host.canvas();
    // The same screen LoadBook paints, so the two steps of opening look like one.
    ShowLoadingScreen(app, s.BookPath);
    DropEarlyBoxes(app);
    ++s.BookTextGeneration; // TextChunks are about to hold this book
    if (!s.ZipReader)
        s.ZipReader = std::make_shared<ZipReader>();
    ZipReader& zip = *s.ZipReader;
    if (!zip.Open(s.BookPath)) {
        s.TextChunks.clear();
        s.ChapterTitles.clear();
        s.ChapterChunks.clear();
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
        zip.SetWriterThreads(static_cast<int>(workerThreads(fileSize(s.BookPath))));
        const int result = zip.ExtractAll(unpacked.path(), everything, total, done);
        zip.SetWriterThreads(1);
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
    s.ChapterChunks.clear();
    if (unpacked.path().empty())
        return;

    const std::string root = unpacked.path() + "/";
    const BookBounds bounds(unpacked.path());
    EpubPackage package;
    const std::string container = root + "META-INF/container.xml";
    if (const std::string opf = PackagePath(packageText(container, limits.maxFileBytes), root);
        bounds.contains(opf))
        package = ReadPackage(packageText(opf, limits.maxFileBytes), opf);
    const std::vector<NavEntry> navigation = readNavigation(app, package, root, bounds, limits.maxFileBytes);
    canvas.writeText(20, 72, "小说加载30%...");

    Budget budget{limits.maxReadBytes, limits.maxTextBytes};
    ChapterPlaces places;
    appendChunks(app, readingOrder(package, navigation), navigation, bounds, limits, budget, places);
    if (budget.cut && s.BookNotice.empty())
        s.BookNotice = kTooLargeNotice;
    listChapters(s, navigation, places);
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
        DropEarlyBoxes(app);
        s.TextChunks.clear();
        s.ChapterTitles.clear();
        s.ChapterChunks.clear();
    }
}

} // namespace tav
