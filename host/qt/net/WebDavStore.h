#pragma once

#include "host/api/SyncServices.h"

#include <chrono>
#include <string>

namespace tav {

// The shared place on a WebDAV server (Nextcloud, ownCloud, Apache
// mod_dav_fs, lighttpd mod_webdav, a NAS), through CurlTransfer: PROPFIND lists,
// GET reads, PUT to a temporary name then MOVE replaces a file whole.
// Every call is bounded: 5 s to connect, 20 s in all, and the bytes an answer
// may carry; after a server that cannot be reached or does not answer in
// time, calls fail at once for 30 s, so a run against a dead server costs one
// wait, not one per file; a redirect is followed only to the address's own scheme (never
// from https to http) and never carries the password to another host.
class WebDavStore final : public SyncStore {
public:
    struct Limits {
        long connectMs = 5000;
        long totalMs = 20000;
        std::string caFile; // certificates to trust besides the system's ("" for none)
    };
    explicit WebDavStore(SyncPlace place) : WebDavStore(std::move(place), Limits{}) {}
    WebDavStore(SyncPlace place, Limits limits);

    StoreAnswer list(const std::string& folder, std::vector<std::string>& names) override;
    StoreAnswer read(const std::string& path, std::string& bytes, std::size_t maxBytes) override;
    StoreAnswer writeWhole(const std::string& path, const std::string& bytes) override;

    // The names of the files a PROPFIND answer lists directly in the folder
    // whose address path is folderPath (exposed for tests).
    static std::vector<std::string> NamesInPropfind(const std::string& xml, const std::string& folderPath);

private:
    // A failed call that waited its time out (or found no server) makes the
    // calls until then fail at once, with its error.
    bool resting(StoreAnswer& answer) const;
    StoreAnswer noted(StoreAnswer failure, bool rest);

    SyncPlace m_place;
    Limits m_limits;
    std::chrono::steady_clock::time_point m_restUntil{};
    std::string m_restError;
    std::string m_base; // ".../tavrelo-sync/"
};

} // namespace tav
