#pragma once

#include "host/api/UpdaterHost.h"
#include "host/qt/net/CurlTransfer.h"

#include <QFile>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <optional>

namespace tav {

// One resumable HTTP download into a file, through CurlTransfer within
// PackageLimits. A pause stops the transfer and keeps what arrived; a resume
// asks for the rest with a Range request, and starts again from zero when the
// server sends the whole resource instead. Only a successful answer's body is
// written to the file, and never more than the limit: a larger or endless
// answer (headers included), or a file that cannot be written, stops the
// transfer and deletes the file. A server that stalls, or whose headers do
// not end in time, ends the transfer as a cut one (resumable). A file that is
// not whole when the download goes (the updater closed) is deleted too:
// nothing resumes it.
class Download final : public QObject {
    Q_OBJECT
public:
    explicit Download(QObject* parent = nullptr);
    ~Download() override;

    void start(const QUrl& url, const QString& path, std::int64_t maxBytes);
    void pause();
    void resume();
    std::int64_t bytesInFile() const { return m_bytesInFile; }

signals:
    void sizeKnown(qint64 totalBytes);
    // Complete or cut (resumable); not after pause() or failed().
    void ended(qint64 bytesInFile);
    // Stopped for good; the file is deleted.
    void failed(tav::TransferFailure why);

private:
    void request(std::int64_t from);
    void stopTransfer();
    bool onHeaders(int status, const CurlTransfer::Headers& headers);
    bool onData(const char* bytes, std::size_t size);
    void onStep();
    void onFinished(TransferEnd end);
    void closeFile();
    void fail(TransferFailure why);

    std::unique_ptr<CurlTransfer> m_transfer;
    QTimer m_step;
    QFile m_file;
    QUrl m_url;
    QString m_path;
    std::int64_t m_bytesInFile = 0;
    std::int64_t m_maxBytes = 0;
    std::int64_t m_totalBytes = 0; // announced, 0 while unknown
    std::int64_t m_requestedFrom = 0;
    bool m_accepted = false;
    // Why our own callback stopped the transfer, if it did.
    std::optional<TransferFailure> m_failure;
    // A size learnt inside a callback, told once the transfer has stepped.
    std::int64_t m_sizeToTell = 0;
};

} // namespace tav
