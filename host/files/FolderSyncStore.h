#pragma once

#include "host/api/SyncServices.h"

#include <string>

namespace tav {

// A shared place that is a folder on this machine, kept the same on every
// machine by a sync program (or a network mount). The files live in
// "<folder>/tavrelo-sync/". A folder that is gone (a drive not mounted) fails
// every call rather than being made afresh. A write clears what an earlier
// write of the same file, cut short by a crash, left behind (an hour old).
class FolderSyncStore final : public SyncStore {
public:
    explicit FolderSyncStore(std::string folder) : m_folder(std::move(folder)) {}

    StoreAnswer list(const std::string& folder, std::vector<std::string>& names) override;
    StoreAnswer read(const std::string& path, std::string& bytes, std::size_t maxBytes) override;
    StoreAnswer writeWhole(const std::string& path, const std::string& bytes) override;

private:
    std::string m_folder;
};

} // namespace tav
