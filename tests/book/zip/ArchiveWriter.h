#pragma once

#include <zip.h>

#include <string>

namespace tav::test {

// Writes a ZIP archive with minizip's own writer, entry by entry. Names and
// comments are stored as given (bytes); utf8 sets the archive's "names are
// UTF-8" flag on an entry.
class ArchiveWriter {
public:
    struct Entry {
        std::string name;
        std::string data;
        std::string comment{};
        bool utf8 = false;
        int level = 6;                       // 0 stores the data
        tm_zip date{7, 30, 12, 14, 5, 2022}; // 14 June 2022 12:30:07 (month from 0)
        unsigned unixMode = 0;               // permission bits, recorded as made on Unix when not 0
    };

    explicit ArchiveWriter(const std::string& path) : m_zip(zipOpen(path.c_str(), APPEND_STATUS_CREATE)) {}
    ~ArchiveWriter() { close(); }
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    bool ok() const { return m_ok && m_zip != nullptr; }

    ArchiveWriter& add(const Entry& e) {
        if (m_zip == nullptr)
            return *this;
        zip_fileinfo info{};
        info.tmz_date = e.date;
        info.external_fa = static_cast<uLong>(e.unixMode) << 16;
        const uLong madeBy = e.unixMode != 0 ? (3u << 8) | 20 : 20;
        const int method = e.level == 0 ? 0 : Z_DEFLATED;
        const uLong flags = e.utf8 ? (1u << 11) : 0;
        m_ok &= zipOpenNewFileInZip4(m_zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0,
                                     e.comment.empty() ? nullptr : e.comment.c_str(), method, e.level, 0,
                                     -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, madeBy,
                                     flags) == ZIP_OK;
        m_ok &= zipWriteInFileInZip(m_zip, e.data.data(), static_cast<unsigned>(e.data.size())) == ZIP_OK;
        m_ok &= zipCloseFileInZip(m_zip) == ZIP_OK;
        return *this;
    }
    ArchiveWriter& add(const std::string& name, const std::string& data) { return add(Entry{name, data}); }

    // Finishes the archive with its global comment.
    bool close(const std::string& comment = {}) {
        if (m_zip != nullptr) {
            m_ok &= zipClose(m_zip, comment.empty() ? nullptr : comment.c_str()) == ZIP_OK;
            m_zip = nullptr;
        }
        return m_ok;
    }

private:
    zipFile m_zip;
    bool m_ok = true;
};

} // namespace tav::test
