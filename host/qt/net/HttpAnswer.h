#pragma once

#include <QByteArray>

namespace tav {

// An HTTP/1.1 answer as HttpGet reads it off the connection: the status, the
// body (chunked transfer decoded) and where a redirect points.
struct HttpAnswer {
    int status = 0;        // 0 while the status line and headers are not all there
    bool complete = false; // the whole body is there
    QByteArray body;       // what arrived of it
    QByteArray location;   // the Location header, for a redirect
};

// Reads the bytes received so far. closed: the server has closed the
// connection, which ends a body that has neither a length nor chunks. A
// malformed answer is never complete.
HttpAnswer ParseHttpAnswer(const QByteArray& bytes, bool closed);

} // namespace tav
