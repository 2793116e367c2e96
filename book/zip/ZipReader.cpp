#include "book/zip/ZipReader.h"

#include "book/zip/EntryWriters.h"
#include "book/zip/ZipPath.h"
#include "host/files/FileOps.h"
#include "host/files/NativePath.h"
#include "host/text/TextOps.h"

#include <unzip.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <deque>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tav {

// The open archive, shared by a reader and its copies.
struct ZipArchive {
    ZipArchive(unzFile h, std::string path) : handle(h), nativePath(std::move(path)) {}
    ~ZipArchive() {
        if (handle != nullptr)
            unzClose(handle);
    }
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    unzFile handle;
    std::string nativePath; // for the writer threads' own handles
};

namespace {

// General-purpose flag bit 11: the entry's name and comment are UTF-8.
constexpr unsigned long kUtf8NamesFlag = 1ul << 11;

// The pair last handed to a progress callback; one for the whole program, so a
// reader never repeats the pair any reader reported last.
std::pair<int, int> g_lastProgress{0, 0};

// The archive's sizes are unsigned 64-bit; one above the signed maximum becomes that maximum
// instead of turning negative.
std::int64_t clampSize(ZPOS64_T size) {
    constexpr auto max = static_cast<ZPOS64_T>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(size > max ? max : size);
}

int percent(std::int64_t part, std::int64_t whole) {
    // Nothing to do counts as finished, which also avoids dividing by zero. Otherwise the result
    // is rounded down: 1 of 3 gives 33.
    if (whole <= 0)
        return 100;
    // part and whole stay far below the range where part * 100 overflows: part
    // is bounded by the byte budget or the entry count.
    return static_cast<int>(part * 100 / whole);
}

// Whether a Directory matches a directory filter: contains it, ignoring ASCII
// case. The empty filter matches every entry below the root.
bool directoryMatches(const std::string& directory, const std::string& filter) {
    if (filter.empty())
        return !directory.empty();
    // Part of a component is enough: the filter "text" matches the directory "OEBPS/Text2".
    return FindTextNoCase(directory, filter) > 0;
}

// Puts back together what GetEntryInfo split. A root entry gets no leading "/", or
// IsContainedZipPath would refuse it as absolute.
std::string joinEntryPath(const ZipEntryInfo& entry) {
    return entry.Directory.empty() ? entry.Name : entry.Directory + "/" + entry.Name;
}

// Whether the file system can hold the native relative path below the native
// target: no component longer than NAME_MAX, the whole shorter than PATH_MAX.
bool fitsFileSystem(const std::string& nativeTarget, const std::string& nativeRelative) {
    // The 1 is the "/" between the two parts; PATH_MAX includes the terminating NUL, so a length
    // equal to it is already too long.
    if (nativeTarget.size() + 1 + nativeRelative.size() >= PATH_MAX)
        return false;
    std::size_t start = 0;
    while (start <= nativeRelative.size()) {
        std::size_t end = nativeRelative.find('/', start);
        if (end == std::string::npos)
            end = nativeRelative.size();
        // The limit counts bytes, not characters: 100 Chinese characters of three UTF-8 bytes each
        // make 300, over Linux's 255.
        if (end - start > NAME_MAX)
            return false;
        start = end + 1;
    }
    return true;
}

// ZIP times carry no time zone and are local by convention, so the file's time is broken down as
// local time for the two to be comparable in a conflict. tm counts years from 1900 and months from
// 0.
ZipTime localModificationTime(const struct stat& info) {
    std::tm parts{};
    localtime_r(&info.st_mtime, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

} // namespace

ZipReader::~ZipReader() {
    Close();
}

ZipReader ZipReader::Copy() const {
    return ZipReader(*this);
}

void* ZipReader::handle() const {
    return m_archive ? m_archive->handle : nullptr;
}

bool ZipReader::Open(const std::string& path) {
    if (m_archive && !Close())
        m_archive.reset();
    m_conflictAction = 0;
    // minizip would wait for ever on a FIFO named like a book.
    if (!IsReadableRegularFile(path))
        return false;
    unzFile h = unzOpen64(NativePath(path).c_str());
    if (h == nullptr)
        return false;
    try {
        m_archive = std::make_shared<ZipArchive>(h, NativePath(path));
    } catch (const std::bad_alloc&) {
        unzClose(h);
        return false;
    }
    return true;
}

bool ZipReader::Close() {
    // Only the last holder closes the handle; a reader whose copies are still alive merely drops
    // its share. When closing fails the archive stays attached and the caller gets false.
    if (m_archive && m_archive.use_count() == 1 && m_archive->handle != nullptr) {
        if (unzClose(m_archive->handle) != UNZ_OK)
            return false;
        m_archive->handle = nullptr;
    }
    m_archive.reset();
    m_conflictAction = 0;
    return true;
}

void ZipReader::SetCallback(int kind, std::function<void(int, int)> routine) {
    // The overloads are told apart by the routine's signature; a kind that does not belong to that
    // signature is ignored and the callback set earlier stays.
    if (kind == kZipProgressCallback)
        m_progressCallback = std::move(routine);
}

void ZipReader::SetCallback(int kind, std::function<void()> routine) {
    if (kind == kZipConflictCallback)
        m_conflictCallback = std::move(routine);
}

std::string ZipReader::GetGlobalComment() {
    void* h = handle();
    unz_global_info64 info;
    if (h == nullptr || unzGetGlobalInfo64(h, &info) != UNZ_OK)
        return {};
    try {
        std::string comment(info.size_comment, '\0');
        // The result is the number of bytes read, or a negative error. The bytes are returned as
        // stored, without the decoding that entry comments get.
        const int read = unzGetGlobalComment(h, comment.data(), info.size_comment);
        if (read < 0)
            return {};
        comment.resize(static_cast<std::size_t>(read));
        return comment;
    } catch (const std::exception&) {
        return {};
    }
}

int ZipReader::GetEntryCount() {
    void* h = handle();
    unz_global_info64 info;
    if (h == nullptr || unzGetGlobalInfo64(h, &info) != UNZ_OK)
        return -1;
    // Clamped, so a huge count cannot wrap to a negative number and be mistaken for the -1 of a
    // failure.
    return info.number_entry > static_cast<ZPOS64_T>(INT_MAX) ? INT_MAX : static_cast<int>(info.number_entry);
}

// Meant for use inside the conflict callback: askAboutExisting describes the existing file just
// before it calls, and ExtractAll has described the entry by then.
void ZipReader::GetConflict(ZipEntryInfo& existing, ZipEntryInfo& entry) const {
    existing = m_existingFile;
    entry = m_currentEntry;
}

bool ZipReader::GetEntryInfo(ZipEntryInfo& info) {
    void* h = handle();
    if (h == nullptr)
        return false;
    try {
        // The first call tells the lengths. minizip does not terminate a name
        // that fills its buffer, so the texts are sized exactly and read as such.
        unz_file_info64 file;
        if (unzGetCurrentFileInfo64(h, &file, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return false;
        std::string name(file.size_filename, '\0');
        std::string comment(file.size_file_comment, '\0');
        if (unzGetCurrentFileInfo64(h, &file, name.data(), name.size(), nullptr, 0, comment.data(),
                                    comment.size()) != UNZ_OK)
            return false;
        name = ZipNameText(name, file.flag & kUtf8NamesFlag);
        comment = ZipNameText(comment, file.flag & kUtf8NamesFlag);

        // Filled apart from info, so the caller's value is unchanged when a step fails or memory
        // runs out.
        ZipEntryInfo filled;
        filled.IsFile = !(file.crc == 0 && file.uncompressed_size == 0);
        const std::string path = NormalizeZipPath(name);
        // "OEBPS/Text/a.xhtml" splits into Directory "OEBPS/Text" and Name "a.xhtml".
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos) {
            filled.Name = path;
        } else {
            filled.Directory = path.substr(0, slash);
            filled.Name = path.substr(slash + 1);
        }
        filled.Comment = std::move(comment);
        filled.UncompressedSize = clampSize(file.uncompressed_size);
        filled.CompressedSize = clampSize(file.compressed_size);
        const tm_unz& t = file.tmu_date;
        // minizip counts months from 0, ZipTime from 1, so a stored 11 becomes December, 12.
        filled.Modified = {static_cast<int>(t.tm_year), static_cast<int>(t.tm_mon) + 1,
                           static_cast<int>(t.tm_mday), static_cast<int>(t.tm_hour),
                           static_cast<int>(t.tm_min),  static_cast<int>(t.tm_sec)};
        filled.Crc = CrcText(static_cast<std::uint32_t>(file.crc));
        info = std::move(filled);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Returns the number of entries listed, or -1 when one cannot be reached, opened or described;
// list then still holds those collected before it.
int ZipReader::ListEntries(std::vector<ZipEntryInfo>& list, std::string& filter, bool useFilter) {
    list.clear();
    void* h = handle();
    if (h != nullptr)
        unzGoToFirstFile(h);
    // Rewrites the caller's filter in place, even when useFilter is false.
    filter = NormalizeZipPath(filter);
    const int count = GetEntryCount();
    try {
        for (int i = 0; i < count; ++i) {
            if (i > 0 && unzGoToNextFile(h) != UNZ_OK)
                return -1;
            // Opening reads the entry's local header, so an entry that the central directory
            // describes but whose own header does not agree fails the listing here.
            if (unzOpenCurrentFile(h) != UNZ_OK)
                return -1;
            ZipEntryInfo info;
            const bool described = GetEntryInfo(info);
            unzCloseCurrentFile(h);
            if (!described)
                return -1;
            if (!useFilter || directoryMatches(info.Directory, filter))
                list.push_back(std::move(info));
        }
    } catch (const std::exception&) {
        return -1;
    }
    return static_cast<int>(list.size());
}

// Callers test m_progressCallback first, because calling an empty std::function throws. It follows
// that the event pump runs only while a progress callback is set.
void ZipReader::reportProgress(int archivePercent, int entryPercent) {
    const std::pair<int, int> pair{archivePercent, entryPercent};
    // A repeated pair is not passed on, so a large entry written in many blocks calls back only
    // when a percentage changes; the pump below still runs for every block.
    if (pair != g_lastProgress) {
        g_lastProgress = pair;
        m_progressCallback(archivePercent, entryPercent);
    }
    if (m_eventPump)
        m_eventPump();
}

ZipReader::Existing ZipReader::askAboutExisting(const std::string& nativeTarget) {
    struct stat info;
    // lstat looks at the link itself, so even a link that leads nowhere counts as existing.
    // Without a callback there is nobody to ask, and writing goes ahead.
    if (!m_conflictCallback || ::lstat(nativeTarget.c_str(), &info) != 0)
        return Existing::Write;
    // An "all" answer from an earlier conflict settles this one without a call. ExtractAll does
    // not clear it; Open and Close do.
    if (m_conflictAction == kZipConflictSkipAll)
        return Existing::Skip;
    if (m_conflictAction == kZipConflictOverwriteAll)
        return Existing::Write;
    // The file stands at the entry's own path, so name and directory are taken from the entry;
    // time and size come from the file.
    m_existingFile.Name = m_currentEntry.Name;
    m_existingFile.Directory = m_currentEntry.Directory;
    m_existingFile.Modified = localModificationTime(info);
    m_existingFile.UncompressedSize = static_cast<std::int64_t>(info.st_size);
    m_conflictCallback();
    if (m_conflictAction == kZipConflictStop)
        return Existing::Stop;
    if (m_conflictAction == kZipConflictSkip)
        return Existing::Skip;
    return Existing::Write;
}

// Streams the open entry into the file at nativeTarget, one block at a time.
int ZipReader::writeEntry(const std::string& nativeTarget, int archivePercent, std::int64_t& budgetLeft) {
    void* h = handle();
    // O_NOFOLLOW: a link already standing at the target is never written through.
    const int fd = ::open(nativeTarget.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        unzCloseCurrentFile(h);
        return kZipCannotCreate;
    }
    char block[kZipBlockBytes];
    std::int64_t written = 0;
    while (true) {
        const int n = unzReadCurrentFile(h, block, sizeof block);
        if (n < 0) {
            ::close(fd);
            return kZipReadFailed;
        }
        if (n == 0)
            break;
        if (n > budgetLeft) {
            ::close(fd);
            return kZipBudgetExceeded;
        }
        budgetLeft -= n;
        if (!WriteAll(fd, std::string_view(block, static_cast<std::size_t>(n)))) {
            ::close(fd);
            return kZipWriteFailed;
        }
        written += n;
        if (m_progressCallback)
            reportProgress(archivePercent, percent(written, m_currentEntry.UncompressedSize));
    }
    if (::close(fd) != 0)
        return kZipWriteFailed;
    // minizip checks the CRC when the entry is closed after its last byte; data
    // that ends before its stated size is just as corrupt.
    if (unzCloseCurrentFile(h) == UNZ_CRCERROR || written != m_currentEntry.UncompressedSize)
        return kZipReadFailed;
    return kZipExtractDone;
}

int ZipReader::ExtractAll(const std::string& targetDirectory, std::string& filter, int& total, int& done) {
    done = 0;
    m_damagedEntries = 0;
    total = GetEntryCount();
    filter = LowerText(filter);
    m_existingFile = {};
    m_currentEntry = {};
    void* h = handle();
    // An empty target would put the entries below the root directory.
    if (h != nullptr && total > 0 && targetDirectory.empty())
        return kZipCannotCreate;

    const std::size_t filterSlash = filter.rfind('/');
    const std::string filterDirectory = filterSlash == std::string::npos ? "" : filter.substr(0, filterSlash);
    const std::string filterName = filterSlash == std::string::npos ? filter : filter.substr(filterSlash + 1);
    const bool filterHasExtension = filterName.find('.') != std::string::npos;
    const std::string nativeTargetDirectory = NativePath(targetDirectory);

    std::int64_t budgetLeft = m_limits.maxBytes;
    int entryPercent = 0;

    // With writer threads, entries are handed over in archive order and their
    // results taken in that order, each as one after the other would have:
    // the budget is charged an entry's stated size when it is handed over
    // (minizip never gives more) and the rest refunded when it is done.
    std::unique_ptr<EntryWriters> writers;
    if (m_writerThreads > 1 && !m_conflictCallback && h != nullptr && total > 1) {
        try {
            writers = std::make_unique<EntryWriters>(m_archive->nativePath, m_writerThreads);
        } catch (const std::exception&) {
        }
        if (writers && writers->count() == 0)
            writers.reset();
    }
    std::deque<std::shared_ptr<EntryWriters::Job>> inWork;
    std::set<std::string> targetsInWork;
    std::set<std::string> madeDirectories;
    const auto waitFor = [&](const EntryWriters::Job& job) {
        while (!writers->waitFor(job, 10))
            if (m_eventPump)
                m_eventPump();
    };
    // An entry that stops the unpacking: those handed over after it are not
    // used, and the files they made are removed again.
    const auto stopAt = [&](int result) {
        for (const std::shared_ptr<EntryWriters::Job>& job : inWork) {
            waitFor(*job);
            if (job->created)
                ::unlink(job->nativeTarget.c_str());
        }
        inWork.clear();
        return result;
    };
    // Takes the oldest entry's result; kZipExtractDone to go on.
    const auto finishOldest = [&] {
        const std::shared_ptr<EntryWriters::Job> job = inWork.front();
        waitFor(*job);
        inWork.pop_front();
        targetsInWork.erase(job->nativeTarget);
        budgetLeft += job->statedSize - job->written;
        if (job->result == kZipReadFailed && m_skipDamaged) {
            ::unlink(job->nativeTarget.c_str());
            ++m_damagedEntries;
            return static_cast<int>(kZipExtractDone);
        }
        if (job->result != kZipExtractDone)
            return stopAt(job->result);
        entryPercent = 100;
        ++done;
        return static_cast<int>(kZipExtractDone);
    };
    const auto finishAll = [&] {
        while (!inWork.empty())
            if (const int result = finishOldest(); result != kZipExtractDone)
                return result;
        return static_cast<int>(kZipExtractDone);
    };
    // Every way out of the loop takes the results of what is in work first: an
    // earlier entry's failure is the one reported.
    const auto finishWith = [&](int result) {
        const int earlier = finishAll();
        return earlier != kZipExtractDone ? earlier : result;
    };
    try {
        for (int i = 1; i <= total; ++i) {
            if (i > m_limits.maxEntries)
                return finishWith(kZipBudgetExceeded);
            const int archivePercent = percent(i, total);
            if (m_progressCallback)
                reportProgress(archivePercent, entryPercent);

            if (i == 1) {
                if (unzGoToFirstFile(h) != UNZ_OK)
                    return finishWith(kZipEntryUnreadable);
            } else {
                unzCloseCurrentFile(h);
                if (unzGoToNextFile(h) != UNZ_OK)
                    return finishWith(kZipEntryUnreadable);
            }
            if (unzOpenCurrentFile(h) != UNZ_OK || !GetEntryInfo(m_currentEntry))
                return finishWith(kZipEntryUnreadable);
            const ZipEntryInfo& entry = m_currentEntry;

            if (!filter.empty()) {
                const bool keep = filterHasExtension ? LowerText(entry.Directory) == filterDirectory &&
                                                           LowerText(entry.Name) == filterName
                                                     : directoryMatches(entry.Directory, filter);
                if (!keep)
                    continue;
            }
            // Whatever the filter, nothing may land outside the target.
            const std::string path = joinEntryPath(entry);
            if (!IsContainedZipPath(path) || (entry.IsFile && entry.Name == "."))
                continue;
            const std::string nativeRelative = NativePath(path);
            if (!fitsFileSystem(nativeTargetDirectory, nativeRelative))
                continue;

            std::error_code ignored;
            const std::string nativeParent =
                nativeTargetDirectory + (entry.Directory.empty() ? "" : "/" + NativePath(entry.Directory));
            if (writers && !madeDirectories.contains(nativeParent)) {
                // A file in work may stand where this directory goes: it is
                // written first, as one entry after the other would be.
                if (const int result = finishAll(); result != kZipExtractDone)
                    return result;
                madeDirectories.insert(nativeParent);
            }
            std::filesystem::create_directories(nativeParent, ignored);
            if (!entry.IsFile) {
                if (writers)
                    if (const int result = finishAll(); result != kZipExtractDone)
                        return result;
                ++done;
                continue;
            }

            const std::string nativeTarget = nativeTargetDirectory + "/" + nativeRelative;
            const Existing existing = askAboutExisting(nativeTarget);
            if (existing == Existing::Stop)
                break;
            if (existing == Existing::Skip)
                continue;
            if (writers) {
                // Two entries for one file are written one after the other.
                while (targetsInWork.contains(nativeTarget) ||
                       inWork.size() >= static_cast<std::size_t>(4 * writers->count()))
                    if (const int result = finishOldest(); result != kZipExtractDone)
                        return result;
                unz64_file_pos position;
                if (entry.UncompressedSize <= budgetLeft && unzGetFilePos64(h, &position) == UNZ_OK) {
                    auto job = std::make_shared<EntryWriters::Job>();
                    job->fd = EntryWriters::openTarget(nativeTarget, job->created);
                    if (job->fd < 0)
                        return finishWith(kZipCannotCreate);
                    job->directoryPosition = position.pos_in_zip_directory;
                    job->entryNumber = position.num_of_file;
                    job->nativeTarget = nativeTarget;
                    job->statedSize = entry.UncompressedSize;
                    budgetLeft -= job->statedSize;
                    targetsInWork.insert(nativeTarget);
                    inWork.push_back(job);
                    writers->submit(job);
                    continue;
                }
                // Past the budget: this entry is written here, with the
                // budget exactly what the entries before it left.
                if (const int result = finishAll(); result != kZipExtractDone)
                    return result;
            }
            const int result = writeEntry(nativeTarget, archivePercent, budgetLeft);
            if (result == kZipReadFailed && m_skipDamaged) {
                // Nothing of an entry that failed its check is used.
                ::unlink(nativeTarget.c_str());
                ++m_damagedEntries;
                continue;
            }
            if (result != kZipExtractDone)
                return result;
            entryPercent = 100;
            ++done;
        }
    } catch (const std::exception&) {
        return kZipEntryUnreadable;
    }
    if (writers)
        if (const int result = finishAll(); result != kZipExtractDone)
            return result;
    if (m_progressCallback)
        reportProgress(100, 100);
    return kZipExtractDone;
}

} // namespace tav
