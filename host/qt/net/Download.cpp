#include "host/qt/net/Download.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <charconv>

namespace tav {

namespace {

// How often the transfer is moved on.
constexpr int kStepMs = 10;

const std::string* headerNamed(const CurlTransfer::Headers& headers, const std::string& name) {
    for (const auto& [key, value] : headers)
        if (key == name)
            return &value;
    return nullptr;
}

std::int64_t number(const std::string* text) {
    std::int64_t value = 0;
    if (!text || std::from_chars(text->data(), text->data() + text->size(), value).ec != std::errc())
        return 0;
    return value;
}

} // namespace

Download::Download(QObject* parent) : QObject(parent) {
    m_step.setInterval(kStepMs);
    connect(&m_step, &QTimer::timeout, this, &Download::onStep);
}

Download::~Download() {
    stopTransfer();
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
    stopTransfer();
    closeFile();
}

void Download::resume() {
    m_bytesInFile = QFileInfo(m_path).exists() ? QFile(m_path).size() : 0;
    request(m_bytesInFile);
}

void Download::stopTransfer() {
    m_step.stop();
    m_transfer.reset();
}

void Download::request(std::int64_t from) {
    stopTransfer();
    closeFile();
    m_accepted = false;
    m_failure.reset();
    m_sizeToTell = 0;
    m_requestedFrom = from;
    m_transfer = std::make_unique<CurlTransfer>();
    const bool started = m_transfer->start(
        m_url.toString(QUrl::FullyEncoded).toStdString(), PackageLimits(m_maxBytes), from,
        [this](int status, const CurlTransfer::Headers& headers) { return onHeaders(status, headers); },
        [this](const char* bytes, std::size_t size) { return onData(bytes, size); });
    // A transfer that cannot start ends at once, as a cut one would.
    m_step.start(started ? kStepMs : 0);
}

void Download::onStep() {
    if (!m_transfer)
        return;
    const TransferEnd end = m_transfer->step(0);
    if (m_sizeToTell > 0) {
        emit sizeKnown(m_sizeToTell);
        m_sizeToTell = 0;
    }
    if (end != TransferEnd::Running)
        onFinished(end);
}

// Decides, from the answer's headers, where its bytes go; false: none of them.
bool Download::onHeaders(int status, const CurlTransfer::Headers& headers) {
    QIODevice::OpenMode mode = QIODevice::WriteOnly;
    std::int64_t total = 0;
    if (status == 206 && m_requestedFrom > 0) {
        // "bytes first-last/total": the rest of the file, after what we have.
        static const QRegularExpression range(QStringLiteral("^bytes (\\d+)-(\\d+)/(\\d+)$"));
        const std::string* value = headerNamed(headers, "content-range");
        const auto match = range.match(QString::fromLatin1(value ? value->c_str() : ""));
        if (!match.hasMatch() || match.captured(1).toLongLong() != m_requestedFrom)
            return false; // not the part we asked for: nothing of it is written
        total = match.captured(3).toLongLong();
        mode |= QIODevice::Append;
    } else if (status == 200) {
        // The whole resource: a server that ignores ranges starts again from zero.
        mode |= QIODevice::Truncate;
        m_bytesInFile = 0;
        total = number(headerNamed(headers, "content-length"));
    } else {
        return false; // an error page is never written as the package
    }
    if (total > m_maxBytes) {
        m_failure = TransferFailure::TooLarge;
        return false;
    }
    m_file.setFileName(m_path);
    if (!m_file.open(mode)) {
        m_failure = TransferFailure::WriteFailed;
        return false;
    }
    m_accepted = true;
    if (total > 0) {
        m_totalBytes = total;
        m_sizeToTell = total;
    }
    return true;
}

bool Download::onData(const char* bytes, std::size_t size) {
    if (!m_accepted)
        return false;
    const auto length = static_cast<std::int64_t>(size);
    if (m_bytesInFile + length > m_maxBytes) {
        m_failure = TransferFailure::TooLarge;
        return false;
    }
    if (m_file.write(bytes, length) != length || !m_file.flush()) {
        m_failure = TransferFailure::WriteFailed;
        return false;
    }
    m_bytesInFile += length;
    return true;
}

void Download::onFinished(TransferEnd end) {
    stopTransfer();
    closeFile();
    if (m_failure) {
        fail(*m_failure);
        return;
    }
    // Announced beyond the limit, or headers without end.
    if (end == TransferEnd::TooLarge) {
        fail(TransferFailure::TooLarge);
        return;
    }
    // Complete, or cut short (a stall, a closed connection): resumable.
    emit ended(m_bytesInFile);
}

void Download::fail(TransferFailure why) {
    stopTransfer();
    m_accepted = false;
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
