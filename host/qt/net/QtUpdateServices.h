#pragma once

#include "host/api/UpdateServices.h"

#include <functional>

namespace tav {

// The update services of the real program: Qt Network, the running
// executable's own directory and copy, and QProcess.
class QtUpdateServices final : public UpdateServices {
public:
    // ended: whether the program has ended (a close or a signal arrived while
    // a request waited); serve: the host's turn to end the process then.
    QtUpdateServices(std::function<bool()> ended, std::function<void()> serve)
        : m_ended(std::move(ended)), m_serve(std::move(serve)) {}

    std::string programDirectory() const override;
    bool programIsInstalled() const override;
    std::string httpGet(const std::string& url, int timeoutMs, std::size_t maxBytes) override;
    bool writeUpdater(const std::string& path) override;
    bool startProgram(const std::string& path, const std::vector<std::string>& arguments) override;

private:
    std::function<bool()> m_ended;
    std::function<void()> m_serve;
};

} // namespace tav
