/*
 * Builds a small window and turns its button, a timer and a download into calls on one event sink.
 * Signals arrive through the event loop and go to m_sink, or are dropped while none is set; the
 * other methods pass text, progress and transfer orders down to the widgets and the download.
 * Ending the program is recorded as well as requested, so run() returns the right code whichever
 * comes first.
 */
#include "host/qt/updater/QtUpdaterHost.h"

#include "host/files/NativePath.h"
#include "host/files/RunDirectory.h"
#include "host/qt/common/QtText.h"
#include "host/qt/net/Download.h"
#include "host/qt/net/HttpGet.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tav {

// The label, bar, button and download are children of the window, so deleting m_window deletes
// them too; the raw pointers own nothing.
QtUpdaterHost::QtUpdaterHost() : m_window(std::make_unique<QWidget>()) {
    m_window->setFixedWidth(320);
    auto* layout = new QVBoxLayout(m_window.get());
    m_label = new QLabel(m_window.get());
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::PlainText);
    m_bar = new QProgressBar(m_window.get());
    m_bar->setRange(0, 100);
    m_button = new QPushButton(m_window.get());
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addWidget(m_button, 0, Qt::AlignRight);
    m_download = new Download(m_window.get());

    // m_sink is read at each signal, so it may be set after construction. The window is the
    // context object of these connections: they end with it, and no lambda runs on this
    // afterwards.
    QObject::connect(m_button, &QPushButton::clicked, m_window.get(), [this] {
        if (m_sink)
            m_sink->onButtonClicked();
    });
    QObject::connect(&m_timer, &QTimer::timeout, m_window.get(), [this] {
        if (m_sink)
            m_sink->onTimerTick();
    });
    QObject::connect(m_download, &Download::sizeKnown, m_window.get(), [this](qint64 total) {
        if (m_sink)
            m_sink->onSizeKnown(total);
    });
    QObject::connect(m_download, &Download::ended, m_window.get(), [this](qint64 bytes) {
        if (m_sink)
            m_sink->onTransferEnded(bytes);
    });
    QObject::connect(m_download, &Download::failed, m_window.get(), [this](TransferFailure why) {
        if (m_sink)
            m_sink->onTransferFailed(why);
    });
}

QtUpdaterHost::~QtUpdaterHost() = default;

std::string QtUpdaterHost::programDirectory() const {
    return ProgramDirectory();
}

void QtUpdaterHost::showWindow(const std::string& caption) {
    m_window->setWindowTitle(FromUtf8(caption));
    m_window->show();
}

void QtUpdaterHost::setLabel(const std::string& text) {
    m_label->setText(FromUtf8(text));
}

void QtUpdaterHost::setButtonCaption(const std::string& caption) {
    m_button->setText(FromUtf8(caption));
}

void QtUpdaterHost::setProgress(int percent) {
    // QProgressBar ignores a value outside the range 0 to 100 set in the constructor.
    m_bar->setValue(percent);
}

void QtUpdaterHost::startTimer(int intervalMs) {
    // The timer repeats; starting it while it runs restarts it with the new interval.
    m_timer.start(intervalMs);
}

void QtUpdaterHost::startDownload(const std::string& url, const std::string& path, std::int64_t maxBytes) {
    m_download->start(QUrl(FromUtf8(url)), QString::fromStdString(NativePath(path)), maxBytes);
}

void QtUpdaterHost::pauseDownload() {
    m_download->pause();
}

void QtUpdaterHost::resumeDownload() {
    m_download->resume();
}

std::int64_t QtUpdaterHost::bytesReceived() const {
    return m_download->bytesInFile();
}

std::string QtUpdaterHost::httpGet(const std::string& url, int timeoutMs, std::size_t maxBytes) {
    return HttpGet(url, timeoutMs, maxBytes);
}

bool QtUpdaterHost::startProgram(const std::string& path, const std::vector<std::string>& arguments) {
    return StartDetached(path, arguments);
}

void QtUpdaterHost::endProgram(int exitCode) {
    // Recorded first because exit() has no effect while no event loop runs.
    m_ended = true;
    m_exitCode = exitCode;
    QApplication::exit(exitCode);
}

int QtUpdaterHost::run() {
    // After endProgram(3) before run(), this returns 3 without entering a loop that nothing would
    // end.
    if (m_ended)
        return m_exitCode;
    QApplication::setQuitOnLastWindowClosed(true);
    const int code = QApplication::exec();
    // A code given to endProgram() wins over the loop's own, which is 0 when closing the last
    // window ended it.
    return m_ended ? m_exitCode : code;
}

} // namespace tav
