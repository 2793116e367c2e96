#include "host/qt/net/QtUpdateServices.h"

#include "host/files/ExecutableCopy.h"
#include "host/files/RunDirectory.h"
#include "host/qt/net/HttpGet.h"

namespace tav {

std::string QtUpdateServices::programDirectory() const {
    return ProgramDirectory();
}

bool QtUpdateServices::programIsInstalled() const {
    return ProgramIsInstalled();
}

std::string QtUpdateServices::httpGet(const std::string& url, int timeoutMs, std::size_t maxBytes) {
    // The request serves the window while it waits: a close or a signal that
    // ends the program meanwhile stops it, and the process ends here.
    std::string body = HttpGet(url, timeoutMs, maxBytes, m_ended);
    m_serve();
    return body;
}

bool QtUpdateServices::writeUpdater(const std::string& path) {
    return CopyOwnExecutable(path);
}

bool QtUpdateServices::startProgram(const std::string& path, const std::vector<std::string>& arguments) {
    return StartDetached(path, arguments);
}

} // namespace tav
