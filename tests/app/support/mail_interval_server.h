#pragma once

#include "support/backend_server.h"
#include "support/server_process.h"

#include <QDir>

// A velandra-server of its own that keeps the one-mail-a-minute rule the shared fixture
// turns off, for the screens that meet a refused resend.
struct MailIntervalServer
{
    ServerProcess process {{"--email-interval-seconds", "60"}};

    BackendServer server() const
    {
        BackendServer server;
        server.url = QUrl(QString::fromStdString(process.baseUrl()));
        server.key = QString::fromStdString(process.publishableKey());
        server.outbox = QDir(QString::fromStdString(process.dataDir())).filePath(QStringLiteral("outbox"));
        return server;
    }
};
