/*
 * Parses an HTTP/1.x answer from the bytes received so far. The head is read first, then the body
 * by chunks, by length or up to the connection's close. Nothing is kept between calls, so a longer
 * buffer is parsed from its start.
 */
#include "host/qt/net/HttpAnswer.h"

#include <QList>

namespace tav {
namespace {

// Decodes a chunked body: complete once the last (empty) chunk has come.
bool decodeChunks(QByteArrayView rest, QByteArray& body) {
    // "4\r\nWiki\r\n0\r\n" adds "Wiki", steps over its line end and stops at size 0. Trailers
    // after that aren't read.
    for (;;) {
        const qsizetype lineEnd = rest.indexOf("\r\n");
        if (lineEnd < 0)
            return false;
        QByteArrayView sizeText = rest.first(lineEnd);
        if (const qsizetype extension = sizeText.indexOf(';'); extension >= 0)
            sizeText = sizeText.first(extension);
        bool ok = false;
        const qlonglong size = sizeText.trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0)
            return false;
        rest = rest.sliced(lineEnd + 2);
        if (size == 0)
            return true;
        if (size > rest.size() - 2) { // not all there yet (and no overflow for a huge size)
            // Size 10 with 11 bytes left adds the 10 but isn't complete, as the chunk's line end
            // is cut.
            body += rest.first(std::min<qsizetype>(rest.size(), size));
            return false;
        }
        body += rest.first(size);
        if (rest.sliced(size, 2) != "\r\n")
            return false;
        rest = rest.sliced(size + 2);
    }
}

} // namespace

HttpAnswer ParseHttpAnswer(const QByteArray& bytes, bool closed) {
    HttpAnswer answer;
    const qsizetype headEnd = bytes.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return answer;
    const QList<QByteArray> lines = bytes.first(headEnd).split('\n');
    // The split leaves a '\r' on each line, which trimming removes.
    const QList<QByteArray> statusLine = lines.front().trimmed().split(' ');
    bool ok = false;
    const int status =
        statusLine.size() >= 2 && statusLine[0].startsWith("HTTP/1.") ? statusLine[1].toInt(&ok) : 0;
    if (!ok || status < 100 || status > 599)
        return answer;
    // -1 means no length was given; 0 is a real length, complete at once.
    qlonglong length = -1;
    bool chunked = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon <= 0)
            return answer; // not a header line
        const QByteArray name = lines[i].first(colon).trimmed().toLower();
        const QByteArray value = lines[i].sliced(colon + 1).trimmed();
        if (name == "content-length") {
            length = value.toLongLong(&ok);
            if (!ok || length < 0)
                return answer;
        } else if (name == "transfer-encoding") {
            chunked = value.toLower().contains("chunked");
        } else if (name == "location") {
            answer.location = value;
        }
    }
    // Set only after every header line has passed, so a malformed head returns without it.
    answer.status = status;
    const QByteArrayView rest = QByteArrayView(bytes).sliced(headEnd + 4);
    // Chunks take precedence over a length, as HTTP demands.
    if (chunked) {
        answer.complete = decodeChunks(rest, answer.body);
    } else if (length >= 0) {
        // Length 5 with 8 bytes takes 5 and is complete; with 3 it takes 3 and isn't.
        answer.body = rest.first(std::min<qsizetype>(rest.size(), length)).toByteArray();
        answer.complete = rest.size() >= length;
    } else {
        answer.body = rest.toByteArray();
        // Without a length only the close marks the body's end.
        answer.complete = closed;
    }
    return answer;
}

} // namespace tav
