/*
 * Fetches a web resource as one blocking call and starts other programs. HttpGet drives an
 * asynchronous Qt request from a local event loop; the deadline and the size check both stop it by
 * aborting the reply, whose finished signal ends the loop.
 */
#include "host/qt/HttpGet.h"

#include "host/files/NativePath.h"
#include "host/qt/QtText.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTimer>
#include <QUrl>

namespace tav {

std::string HttpGet(const std::string& url, int timeoutMs, std::size_t maxBytes) {
    const QUrl address(FromUtf8(url), QUrl::StrictMode);
    if (!address.isValid() ||
        (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")))
        return {};
    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    QNetworkReply* reply = manager.get(request);
    QByteArray body;
    bool failed = false;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    // Aborting makes the reply emit finished, so the loop ends by the same path as a completed
    // download.
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        failed = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        body += reply->readAll();
        // Checked as data arrives, so an oversized body is cut off early instead of being gathered
        // whole.
        if (static_cast<std::size_t>(body.size()) > maxBytes) {
            failed = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    // A reply already finished has no later finished signal to end the loop.
    if (!reply->isFinished())
        loop.exec();
    if (!failed)
        body += reply->readAll();
    failed = failed || reply->error() != QNetworkReply::NoError ||
             static_cast<std::size_t>(body.size()) > maxBytes;
    return failed ? std::string() : body.toStdString();
}

bool StartDetached(const std::string& path, const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(NativePath(argument));
    return QProcess::startDetached(QString::fromStdString(NativePath(path)), list);
}

} // namespace tav
