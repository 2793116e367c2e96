#pragma once

#include "host/api/UpdaterHost.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tav {

class Download;

// The updater's window (a label, a button, a progress bar), its clock and its
// download, on Qt. Needs a QApplication.
class QtUpdaterHost final : public UpdaterHost {
public:
    QtUpdaterHost();
    ~QtUpdaterHost() override;

    void setEventSink(UpdaterEvents* sink) override { m_sink = sink; }
    std::string programDirectory() const override;
    void showWindow(const std::string& caption) override;
    void setLabel(const std::string& text) override;
    void setButtonCaption(const std::string& caption) override;
    void setProgress(int percent) override;
    void startTimer(int intervalMs) override;
    void startDownload(const std::string& url, const std::string& path, std::int64_t maxBytes) override;
    void pauseDownload() override;
    void resumeDownload() override;
    std::int64_t bytesReceived() const override;
    std::string httpGet(const std::string& url, int timeoutMs, std::size_t maxBytes) override;
    bool startProgram(const std::string& path, const std::vector<std::string>& arguments) override;
    void endProgram(int exitCode) override;

    // Runs the event loop until endProgram() or the window is closed.
    int run();
    QWidget* window() const { return m_window.get(); }

private:
    std::unique_ptr<QWidget> m_window;
    QLabel* m_label = nullptr;
    QPushButton* m_button = nullptr;
    QProgressBar* m_bar = nullptr;
    QTimer m_timer;
    Download* m_download = nullptr;
    UpdaterEvents* m_sink = nullptr;
    bool m_ended = false;
    int m_exitCode = 0;
};

} // namespace tav
