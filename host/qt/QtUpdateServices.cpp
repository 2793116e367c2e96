#include "host/qt/QtUpdateServices.h"

#include "host/files/ExecutableCopy.h"
#include "host/files/RunDirectory.h"
#include "host/qt/HttpGet.h"

namespace tav {

std::string QtUpdateServices::programDirectory() const {
    return ProgramDirectory();
}

bool QtUpdateServices::programIsInstalled() const {
    return ProgramIsInstalled();
}

std::string QtUpdateServices::httpGet(const std::string& url, int timeoutMs, std::size_t maxBytes) {
    return HttpGet(url, timeoutMs, maxBytes);
}

bool QtUpdateServices::writeUpdater(const std::string& path) {
    return CopyOwnExecutable(path);
}

bool QtUpdateServices::startProgram(const std::string& path, const std::vector<std::string>& arguments) {
    return StartDetached(path, arguments);
}

} // namespace tav
