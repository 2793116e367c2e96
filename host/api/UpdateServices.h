#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tav {

// What the update check asks of the system. Paths are UTF-8 text; nothing
// throws, failures are results.
class UpdateServices {
public:
    virtual ~UpdateServices() = default;

    // The running executable's directory (no trailing "/"): where the updater,
    // the downloaded package and the new reader go.
    virtual std::string programDirectory() const = 0;
    // True when the executable belongs to an installation that the system's
    // package manager updates; such a program never writes beside itself.
    virtual bool programIsInstalled() const = 0;

    // HTTP GET of a whole resource. "" on any failure, also when the answer
    // takes longer than timeoutMs or its body grows beyond maxBytes. Window
    // events are processed while it waits.
    virtual std::string httpGet(const std::string& url, int timeoutMs, std::size_t maxBytes) = 0;

    // Writes the updater program at path (a copy of this executable, its mode
    // bits kept). False when it could not be written.
    virtual bool writeUpdater(const std::string& path) = 0;

    // Starts a program with these arguments, without a shell and without
    // waiting for it. False when it could not be started.
    virtual bool startProgram(const std::string& path, const std::vector<std::string>& arguments) = 0;
};

} // namespace tav
