#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tav {

// Why a transfer stopped for good; its file is deleted.
enum class TransferFailure {
    TooLarge,    // the package is announced, or grew, beyond the size limit
    WriteFailed, // its file could not be written (a full disk)
};

// What the updater's window and transfer tell the updater's logic. Every call
// arrives on the GUI thread.
class UpdaterEvents {
public:
    virtual ~UpdaterEvents() = default;

    virtual void onButtonClicked() = 0;
    // The window's clock, every interval given to UpdaterHost::startTimer.
    virtual void onTimerTick() = 0;
    // The transfer learnt the package's whole size in bytes.
    virtual void onSizeKnown(std::int64_t totalBytes) = 0;
    // The transfer ended (complete, cut or failed; not when paused): the bytes
    // of the package now in its file.
    virtual void onTransferEnded(std::int64_t bytesInFile) = 0;
    // The transfer stopped and its file was deleted; a new start begins from zero.
    virtual void onTransferFailed(TransferFailure why) = 0;
};

// The updater's host: a small window with a label, a button and a progress
// bar, a clock, a resumable download into a file, and process services. Texts
// and paths are UTF-8.
class UpdaterHost {
public:
    virtual ~UpdaterHost() = default;

    virtual void setEventSink(UpdaterEvents* sink) = 0;
    // The directory of the updater's own executable, no trailing "/".
    virtual std::string programDirectory() const = 0;

    virtual void showWindow(const std::string& caption) = 0;
    virtual void setLabel(const std::string& text) = 0;
    virtual void setButtonCaption(const std::string& caption) = 0;
    // The progress bar runs from 0 to 100.
    virtual void setProgress(int percent) = 0;
    virtual void startTimer(int intervalMs) = 0;

    // Downloads url into the file at path from its first byte (the file is
    // created or truncated). The file never holds more than maxBytes: a
    // larger package, or one that never ends, fails as TooLarge.
    virtual void startDownload(const std::string& url, const std::string& path, std::int64_t maxBytes) = 0;
    // Stops the transfer and keeps what arrived.
    virtual void pauseDownload() = 0;
    // Continues a paused or cut transfer after the bytes already in the file,
    // or from the start when the server does not honour ranges.
    virtual void resumeDownload() = 0;
    // Bytes of the package in its file so far.
    virtual std::int64_t bytesReceived() const = 0;

    // As UpdateServices::httpGet.
    virtual std::string httpGet(const std::string& url, int timeoutMs, std::size_t maxBytes) = 0;
    virtual bool startProgram(const std::string& path, const std::vector<std::string>& arguments) = 0;
    // Ends the updater as soon as control returns to the event loop.
    virtual void endProgram(int exitCode) = 0;
};

} // namespace tav
