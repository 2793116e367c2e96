#pragma once

#include "host/api/UpdaterHost.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <cstdint>

class QNetworkReply;

namespace tav {

// One resumable HTTP download into a file. A pause aborts the transfer and
// keeps what arrived; a resume asks for the rest with a Range request, and
// starts again from zero when the server sends the whole resource instead.
// Only a successful answer's body is written to the file, and never more than
// the limit: a larger or endless answer, or a file that cannot be written,
// stops the transfer and deletes the file. A file that is not whole when the
// download goes (the updater closed) is deleted too: nothing resumes it.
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
    void onHeaders();
    void onData();
    void onFinished();
    void closeFile();
    void fail(TransferFailure why);

    QNetworkAccessManager m_manager;
    QPointer<QNetworkReply> m_reply;
    QFile m_file;
    QUrl m_url;
    QString m_path;
    std::int64_t m_bytesInFile = 0;
    std::int64_t m_maxBytes = 0;
    std::int64_t m_totalBytes = 0; // announced, 0 while unknown
    std::int64_t m_requestedFrom = 0;
    bool m_headersSeen = false;
    bool m_accepted = false;
    bool m_pausing = false;
    bool m_failed = false;
};

} // namespace tav
