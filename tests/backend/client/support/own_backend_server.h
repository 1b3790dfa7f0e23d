#pragma once

#include "support/backend_server.h"
#include "support/server_process.h"

#include <QDir>

// A velandra-server a test started with settings of its own, as the clients reach it.
inline BackendServer backendServerOf(const ServerProcess &process)
{
    BackendServer server;
    server.url = QUrl(QString::fromStdString(process.baseUrl()));
    server.key = QString::fromStdString(process.publishableKey());
    server.outbox = QDir(QString::fromStdString(process.dataDir())).filePath(QStringLiteral("outbox"));
    return server;
}
