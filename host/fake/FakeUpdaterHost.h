/*
 * Stores what the updater asks of its host, without a window, clock, network or process behind it.
 * The overrides keep the last value or append to a list, and the test reads these back through the
 * getters. Since nothing happens by itself, a test sets the received byte count and then calls the
 * sink, which is a borrowed pointer and null until setEventSink is called.
 */
#pragma once

#include "host/api/UpdaterHost.h"

#include <map>
#include <string>
#include <vector>

namespace tav {

// The updater's host for logic tests: records what the window shows and what
// the transfer is asked to do; the test moves the transfer along by calling
// the sink itself. GET requests answer from a table.
class FakeUpdaterHost final : public UpdaterHost {
public:
    explicit FakeUpdaterHost(std::string programDirectory) : m_directory(std::move(programDirectory)) {}

    void setEventSink(UpdaterEvents* sink) override { m_sink = sink; }
    std::string programDirectory() const override { return m_directory; }
    void showWindow(const std::string& caption) override { m_caption = caption; }
    void setLabel(const std::string& text) override { m_label = text; }
    void setButtonCaption(const std::string& caption) override { m_button = caption; }
    void setProgress(int percent) override { m_progress = percent; }
    void startTimer(int intervalMs) override { m_timerMs = intervalMs; }
    // Shares one list with pause and resume, so a test can check the order of all three. The limit
    // is only recorded, and the byte count isn't reset.
    void startDownload(const std::string& url, const std::string& path, std::int64_t maxBytes) override {
        m_transfers.push_back("start " + url + " " + path);
        m_maxBytes = maxBytes;
    }
    void pauseDownload() override { m_transfers.push_back("pause"); }
    void resumeDownload() override { m_transfers.push_back("resume"); }
    std::int64_t bytesReceived() const override { return m_received; }
    std::string httpGet(const std::string& url, int, std::size_t maxBytes) override {
        // A body of exactly maxBytes passes; a longer one gives the same empty string as an
        // unknown URL.
        auto it = m_served.find(url);
        return it == m_served.end() || it->second.size() > maxBytes ? std::string() : it->second;
    }
    bool startProgram(const std::string& path, const std::vector<std::string>& arguments) override {
        // Path and arguments go into parallel lists, so one index describes one start in both; the
        // two pushes must stay together.
        m_starts.push_back(path);
        m_startArguments.push_back(arguments);
        return true;
    }
    // Returns to the caller, so code after the call still runs in a test.
    void endProgram(int exitCode) override {
        m_ended = true;
        m_exitCode = exitCode;
    }

    // Control surface for tests.
    UpdaterEvents* sink() const { return m_sink; }
    // Changes only what bytesReceived returns; no event is raised.
    void setReceived(std::int64_t bytes) { m_received = bytes; }
    void serve(const std::string& url, std::string body) { m_served[url] = std::move(body); }
    const std::string& caption() const { return m_caption; }
    const std::string& label() const { return m_label; }
    const std::string& button() const { return m_button; }
    int progress() const { return m_progress; }
    int timerMs() const { return m_timerMs; }
    const std::vector<std::string>& transfers() const { return m_transfers; }
    std::int64_t downloadLimit() const { return m_maxBytes; }
    const std::vector<std::string>& starts() const { return m_starts; }
    const std::vector<std::vector<std::string>>& startArguments() const { return m_startArguments; }
    bool ended() const { return m_ended; }

private:
    std::string m_directory;
    UpdaterEvents* m_sink = nullptr;
    std::string m_caption, m_label, m_button;
    // -1 means that no progress was set yet, which differs from a shown 0 percent.
    int m_progress = -1;
    int m_timerMs = 0;
    std::vector<std::string> m_transfers;
    std::int64_t m_received = 0;
    std::int64_t m_maxBytes = 0;
    std::map<std::string, std::string> m_served;
    std::vector<std::string> m_starts;
    std::vector<std::vector<std::string>> m_startArguments;
    bool m_ended = false;
    int m_exitCode = 0;
};

} // namespace tav
