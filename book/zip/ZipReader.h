#pragma once

#include "book/zip/ZipEntryInfo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tav {

// Results of ZipReader::ExtractAll.
enum ZipExtractResult : int {
    kZipExtractDone = 0,      // every entry handled (or stopped by the conflict answer)
    kZipEntryUnreadable = -1, // an entry could not be opened or described
    kZipCannotCreate = -2,    // a target file could not be created, or there is no target
    kZipReadFailed = -3,      // corrupt data, or a CRC error at the end of an entry
    kZipWriteFailed = -4,     // a block could not be written
    kZipBudgetExceeded = -5,  // the archive would unpack to more than the limits allow
};

// The kinds of ZipReader::SetCallback.
enum ZipCallbackKind : int {
    kZipProgressCallback = 1, // routine(archive percent, entry percent)
    kZipConflictCallback = 2, // routine(), asked before an existing file is overwritten
};

// The answers a conflict callback gives through SetConflictAction; any other
// value (0 after Open and Close) overwrites this one file.
enum ZipConflictAction : int {
    kZipConflictStop = 1,         // stop unpacking; ExtractAll reports success
    kZipConflictOverwriteAll = 3, // overwrite this and every later existing file
    kZipConflictSkip = 4,         // leave this file as it is
    kZipConflictSkipAll = 5,      // leave every later existing file as it is
};

// How much one ExtractAll may unpack. An archive is small on disk and can
// claim any size; these bound the disk space and time a hostile one takes.
struct ZipLimits {
    std::int64_t maxBytes = std::int64_t{512} << 20; // bytes written in all
    int maxEntries = 10000;                          // entries looked at
};

struct ZipArchive;

// One ZIP archive at a time over minizip's unzip interface: opening it,
// describing its entries and writing them below a directory. Paths and entry
// names are UTF-8 text; entry names not flagged as UTF-8 in the archive
// are decoded as GBK when they are not UTF-8 (ZipNameText). No operation throws; failures are results.
class ZipReader {
public:
    ZipReader() = default;
    ~ZipReader();
    ZipReader(ZipReader&&) noexcept = default;
    ZipReader& operator=(ZipReader&&) noexcept = default;

    // A second reader on the same open archive (they share minizip's current
    // entry), with the same conflict answer, records and callbacks. The archive
    // is closed when the last reader on it closes it.
    ZipReader Copy() const;

    // Closes what is open, then opens the archive at path. False when the file
    // is missing or not a ZIP archive.
    bool Open(const std::string& path);
    // Closes the archive. False, keeping it open, only when minizip reports an
    // error; true when nothing was open.
    bool Close();
    bool IsOpen() const { return m_archive != nullptr; }

    void SetCallback(int kind, std::function<void(int, int)> routine);
    void SetCallback(int kind, std::function<void()> routine);
    // Run after every progress report, so a long unpacking keeps the window alive.
    void SetEventPump(std::function<void()> pump) { m_eventPump = std::move(pump); }
    void SetLimits(const ZipLimits& limits) { m_limits = limits; }
    // With skipping on, ExtractAll leaves out an entry whose data is corrupt
    // (a read error, a CRC error, data shorter than stated): its file is
    // deleted and unpacking goes on with the next entry, instead of stopping
    // with kZipReadFailed and leaving the partly written file.
    void SetSkipDamagedEntries(bool skip) { m_skipDamaged = skip; }
    // ExtractAll writes entries on up to this many threads at once (1, the
    // default: on the caller's thread only), each inflating its own entries;
    // the files and results are those of one entry after the other. The
    // progress callback then hears of each entry as it is handed over, not of
    // its blocks. A conflict callback keeps the writing on the caller's thread.
    void SetWriterThreads(int threads) { m_writerThreads = threads; }
    // The entries the last ExtractAll left out as damaged.
    int DamagedEntries() const { return m_damagedEntries; }

    // The archive's comment; "" when it has none or cannot be read.
    std::string GetGlobalComment();
    // The number of entries, -1 when the archive's directory cannot be read.
    int GetEntryCount();

    // For the conflict callback: its answer, and what it is asked about.
    void SetConflictAction(int value) { m_conflictAction = value; }
    void GetConflict(ZipEntryInfo& existing, ZipEntryInfo& entry) const;

    // Describes the entries into list (emptied first). filter is replaced by its
    // normalised form; with useFilter only entries whose Directory contains it,
    // ignoring ASCII case, are listed (an empty filter lists every entry that
    // is not at the root). The number listed, or -1 when an entry cannot be
    // opened or described (list keeps what was listed before it).
    int ListEntries(std::vector<ZipEntryInfo>& list, std::string& filter, bool useFilter);

    // Describes the entry at minizip's current position. False, leaving info
    // unchanged, when it cannot be read.
    bool GetEntryInfo(ZipEntryInfo& info);

    // Writes the entries below targetDirectory (created as needed), existing
    // files overwritten unless the conflict callback says otherwise. filter is
    // lower-cased; when it is not empty it selects entries: a filter without an
    // extension keeps entries whose Directory contains it (ignoring ASCII case),
    // one with an extension ("oebps/text/ch1.xhtml") keeps exactly that entry.
    // Entries that could land outside the target directory are never written,
    // nor are names with a NUL byte or too long for the file system. total
    // receives the entry count, done the entries written or created. Returns a
    // ZipExtractResult; what was written before a failure stays.
    int ExtractAll(const std::string& targetDirectory, std::string& filter, int& total, int& done);

private:
    ZipReader(const ZipReader&) = default;
    ZipReader& operator=(const ZipReader&) = delete;

    void* handle() const;
    void reportProgress(int archivePercent, int entryPercent);
    enum class Existing { Write, Skip, Stop };
    Existing askAboutExisting(const std::string& nativeTarget);
    int writeEntry(const std::string& nativeTarget, int archivePercent, std::int64_t& budgetLeft);

    std::shared_ptr<ZipArchive> m_archive;
    int m_conflictAction = 0;
    ZipEntryInfo m_existingFile;
    ZipEntryInfo m_currentEntry;
    std::function<void()> m_conflictCallback;
    std::function<void(int, int)> m_progressCallback;
    std::function<void()> m_eventPump;
    ZipLimits m_limits;
    bool m_skipDamaged = false;
    int m_writerThreads = 1;
    int m_damagedEntries = 0;
};

} // namespace tav
