#pragma once

#include "host/api/UpdateServices.h"

namespace tav {

// The update services of the real program: Qt Network, the running
// executable's own directory and copy, and QProcess.
class QtUpdateServices final : public UpdateServices {
public:
    std::string programDirectory() const override;
    bool programIsInstalled() const override;
    std::string httpGet(const std::string& url, int timeoutMs, std::size_t maxBytes) override;
    bool writeUpdater(const std::string& path) override;
    bool startProgram(const std::string& path, const std::vector<std::string>& arguments) override;
};

} // namespace tav
