#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <stdexcept>

// The fixture script the backend tests use: a server of our own, stopped on every way out.
// VELANDRA_SERVER_FIXTURE and VELANDRA_SERVER_BINARY come from the benchmark's target.
class OwnServer
{
public:
    OwnServer()
    {
        const QString state = m_dir.filePath(QStringLiteral("server.state"));
        qputenv("VELANDRA_TEST_SERVER_STATE", state.toLocal8Bit());
        if (QProcess::execute(QStringLiteral(VELANDRA_SERVER_FIXTURE),
                {QStringLiteral("start"), state, QStringLiteral(VELANDRA_SERVER_BINARY)})
            != 0)
            throw std::runtime_error("velandra-server did not start");
    }
    ~OwnServer()
    {
        QProcess::execute(QStringLiteral(VELANDRA_SERVER_FIXTURE),
            {QStringLiteral("stop"), QString::fromLocal8Bit(qgetenv("VELANDRA_TEST_SERVER_STATE"))});
    }
    OwnServer(const OwnServer &) = delete;
    OwnServer &operator=(const OwnServer &) = delete;

private:
    QTemporaryDir m_dir;
};
