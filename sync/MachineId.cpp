/*
 * Keeps this machine's id in a one-line file beside a fingerprint of the system id and host name.
 * The stored id is returned only while the fingerprint computed now equals the stored one;
 * otherwise a new id replaces the line.
 */
#include "sync/MachineId.h"

#include "host/files/AtomicWrite.h"
#include "host/files/FileOps.h"
#include "sync/PartialMd5.h"
#include "sync/PositionsFile.h"

namespace tav {

namespace {

// The machine the id was made on, without keeping its machine id in the clear
// (the partial MD5 of a text this short is its MD5).
std::string fingerprintOf(const std::string& systemId, const std::string& hostName) {
    return PartialMd5OfBytes(systemId + "\n" + hostName);
}

bool usableId(const std::string& id) {
    // The allowed characters leave out tab and line break, so an id cannot upset the id, tab,
    // fingerprint layout of the line.
    if (id.size() < 8 || id.size() > 64)
        return false;
    for (const char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-'))
            return false;
    return true;
}

} // namespace

MachineIdentity EnsureMachineIdentity(const std::string& file, const std::string& systemId,
                                      const std::string& hostName,
                                      const std::function<std::string()>& newId) {
    const std::string fingerprint = fingerprintOf(systemId, hostName);
    // The "?" is only for display; the fingerprint is made from the host name as given, even when
    // empty.
    const std::string name = hostName.empty() ? std::string("?") : hostName;
    std::string text = ReadFileBytes(file, 4096);
    if (const std::size_t end = text.find('\n'); end != std::string::npos)
        text.resize(end);
    const std::size_t tab = text.find('\t');
    if (tab != std::string::npos && text.substr(tab + 1) == fingerprint && usableId(text.substr(0, tab)))
        return {text.substr(0, tab), name};
    std::string id = newId();
    // An unusable id is hashed together with the fingerprint, which gives 32 hex digits and so
    // fits usableId.
    if (!usableId(id))
        id = PartialMd5OfBytes(fingerprint + id);
    WriteFileAtomic(file, id + "\t" + fingerprint + "\n", AtomicLinks::Replace);
    return {id, name};
}

} // namespace tav
