#pragma once

#include <string>

namespace tav {

// Where no secret service runs, the WebDAV password lives in
// "SyncPassword" in the run directory (beside "Ebook.ini", never in it),
// readable by the user alone (mode 0600): one line per address and user,
// "<url>\t<user>\t<password>", each field hex-encoded.
std::string PasswordFilePath(const std::string& runDirectory);
std::string ReadPasswordFile(const std::string& runDirectory, const std::string& url,
                             const std::string& user);
// Adds or replaces the line of url and user; an empty password removes it.
bool WritePasswordFile(const std::string& runDirectory, const std::string& url, const std::string& user,
                       const std::string& password);

} // namespace tav
