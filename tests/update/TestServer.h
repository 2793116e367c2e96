#pragma once

#include "tests/support/TempDir.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <string>

namespace tav::test {

// The tests' own HTTP server (serve.py) over a fresh directory, on a free
// loopback port; ended with the object.
class TestServer {
public:
    TestServer() {
        const QString portFile = QString::fromStdString(root.file("port"));
        m_process.start(QStringLiteral("python3"),
                        {QStringLiteral(TAVRELO_TEST_SERVER), QStringLiteral("--root"),
                         QString::fromStdString(root.path()), QStringLiteral("--port-file"), portFile});
        QDeadlineTimer deadline(10000);
        while (!QFile::exists(portFile) && !deadline.hasExpired() &&
               m_process.state() != QProcess::NotRunning)
            QThread::msleep(20);
        QFile file(portFile);
        if (file.open(QIODevice::ReadOnly))
            m_base = "http://127.0.0.1:" + file.readAll().toStdString();
    }
    ~TestServer() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // "http://127.0.0.1:port", or "" when the server did not start.
    const std::string& base() const { return m_base; }

    TempDir root;

private:
    QProcess m_process;
    std::string m_base;
};

} // namespace tav::test
