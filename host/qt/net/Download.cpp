#include "host/qt/net/Download.h"

#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

namespace tav {

Download::Download(QObject* parent) : QObject(parent) {}

Download::~Download() {
    m_pausing = true;
    if (m_reply)
        m_reply->abort();
    closeFile();
    if (!m_path.isEmpty() && (m_totalBytes == 0 || m_bytesInFile != m_totalBytes))
        QFile::remove(m_path);
}

void Download::start(const QUrl& url, const QString& path, std::int64_t maxBytes) {
    m_url = url;
    m_path = path;
    m_maxBytes = maxBytes;
    m_totalBytes = 0;
    m_file.setFileName(path);
    m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    m_file.close();
    m_bytesInFile = 0;
    request(0);
}

void Download::pause() {
    m_pausing = true;
    if (m_reply)
        m_reply->abort();
    closeFile();
}

void Download::resume() {
    m_bytesInFile = QFileInfo(m_path).exists() ? QFile(m_path).size() : 0;
    request(m_bytesInFile);
}

void Download::request(std::int64_t from) {
    if (m_reply) {
        m_pausing = true;
        m_reply->abort();
    }
    m_pausing = false;
    m_failed = false;
    m_headersSeen = false;
    m_accepted = false;
    m_requestedFrom = from;
    QNetworkRequest req(m_url);
    if (from > 0)
        req.setRawHeader("Range", "bytes=" + QByteArray::number(static_cast<qlonglong>(from)) + "-");
    QNetworkReply* reply = m_manager.get(req);
    m_reply = reply;
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        if (reply == m_reply)
            onData();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (reply == m_reply)
            onFinished();
        reply->deleteLater();
    });
}

// Decides, from the first answer, where its bytes go.
void Download::onHeaders() {
    m_headersSeen = true;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    QIODevice::OpenMode mode = QIODevice::WriteOnly;
    qint64 total = 0;
    if (status == 206 && m_requestedFrom > 0) {
        // "bytes first-last/total": the rest of the file, after what we have.
        static const QRegularExpression range(QStringLiteral("^bytes (\\d+)-(\\d+)/(\\d+)$"));
        const auto match = range.match(QString::fromLatin1(m_reply->rawHeader("Content-Range")));
        if (!match.hasMatch() || match.captured(1).toLongLong() != m_requestedFrom)
            return; // not the part we asked for: nothing of it is written
        total = match.captured(3).toLongLong();
        mode |= QIODevice::Append;
    } else if (status == 200) {
        // The whole resource: a server that ignores ranges starts again from zero.
        mode |= QIODevice::Truncate;
        m_bytesInFile = 0;
        total = length;
    } else {
        return; // an error page is never written as the package
    }
    if (total > m_maxBytes) {
        fail(TransferFailure::TooLarge);
        return;
    }
    m_file.setFileName(m_path);
    if (!m_file.open(mode)) {
        fail(TransferFailure::WriteFailed);
        return;
    }
    m_accepted = true;
    if (total > 0) {
        m_totalBytes = total;
        emit sizeKnown(total);
    }
}

void Download::onData() {
    if (!m_headersSeen)
        onHeaders();
    if (!m_accepted || !m_reply)
        return;
    const QByteArray data = m_reply->readAll();
    if (m_bytesInFile + data.size() > m_maxBytes) {
        fail(TransferFailure::TooLarge);
        return;
    }
    if (m_file.write(data) != data.size() || !m_file.flush()) {
        fail(TransferFailure::WriteFailed);
        return;
    }
    m_bytesInFile += data.size();
}

void Download::onFinished() {
    if (m_pausing) {
        m_pausing = false;
        return;
    }
    if (!m_headersSeen && m_reply && m_reply->error() == QNetworkReply::NoError)
        onHeaders();
    if (m_accepted && m_reply && m_reply->error() == QNetworkReply::NoError)
        onData();
    if (m_failed)
        return;
    closeFile();
    m_reply = nullptr;
    emit ended(m_bytesInFile);
}

void Download::fail(TransferFailure why) {
    m_pausing = true; // the abort's end is no end of the transfer
    m_failed = true;
    m_accepted = false;
    if (m_reply)
        m_reply->abort();
    m_reply = nullptr;
    closeFile();
    QFile::remove(m_path);
    m_bytesInFile = 0;
    m_totalBytes = 0;
    emit failed(why);
}

void Download::closeFile() {
    if (m_file.isOpen())
        m_file.close();
}

} // namespace tav
