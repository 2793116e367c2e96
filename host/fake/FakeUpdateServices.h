#pragma once

#include "host/api/UpdateServices.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tav {

// Update services for logic tests: answers GET requests from a table (a URL
// not in it fails, as an unreachable server does) and records every request
// and program start. The updater it writes is a small marker file.
class FakeUpdateServices final : public UpdateServices {
public:
    explicit FakeUpdateServices(std::string programDirectory) : m_directory(std::move(programDirectory)) {}

    std::string programDirectory() const override { return m_directory; }
    bool programIsInstalled() const override { return m_installed; }
    std::string httpGet(const std::string& url, int timeoutMs, std::size_t maxBytes) override;
    bool writeUpdater(const std::string& path) override;
    bool startProgram(const std::string& path, const std::vector<std::string>& arguments) override;

    // Control surface for tests.
    struct Request {
        std::string url;
        int timeoutMs;
        std::size_t maxBytes;
    };
    struct Start {
        std::string path;
        std::vector<std::string> arguments;
    };
    void serve(const std::string& url, std::string body) { m_served[url] = std::move(body); }
    void setInstalled(bool installed) { m_installed = installed; }
    // Runs inside every request, as the window events a real request processes would.
    void whileRequesting(std::function<void()> f) { m_whileRequesting = std::move(f); }
    const std::vector<Request>& requests() const { return m_requests; }
    const std::vector<Start>& starts() const { return m_starts; }
    static constexpr const char* kUpdaterMarker = "fake updater\n";

private:
    std::string m_directory;
    bool m_installed = false;
    std::map<std::string, std::string> m_served;
    std::function<void()> m_whileRequesting;
    std::vector<Request> m_requests;
    std::vector<Start> m_starts;
};

} // namespace tav
