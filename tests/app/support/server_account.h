#pragma once

#include "../../backend/client/support/backend_server.h"
#include "../../backend/client/support/memory_session_storage.h"
#include "../../support/wait_for.h"
#include "backend/client/backend_client.h"
#include "backend/supabase/supa_base.h"
#include "unwinds_abandoned_waits.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUuid>

#include <memory>

// A fresh account on the velandra-server of the CTest fixture, with its own client.
struct ServerAccount : UnwindsAbandonedWaits
{
    BackendServer server = BackendServer::fromFixture();
    std::unique_ptr<SessionStorage> storage;
    BackendClient client;
    SupaBase supa {client};
    QString email = QStringLiteral("u%1@example.org").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    QString password = QStringLiteral("correct horse battery");

    // The session is kept in memory unless the test hands in another store (the keyring,
    // to leave a session for the application's next start). `through` reaches the server
    // by another address (a proxy in front of it).
    // `copies`: the folder of the device's copies of the vault (none kept without one).
    explicit ServerAccount(std::unique_ptr<SessionStorage> sessions = std::make_unique<MemorySessionStorage>(),
        const QUrl &through = {}, const QString &copies = {})
        : storage(std::move(sessions))
        , client(BackendEndpoints(through.isEmpty() ? server.url : through), server.key, *storage)
    {
        client.localCopies().setFolder(copies);
        runTask(client.auth().initialize());
    }

    // Signed up and confirmed with the mailed code: signed in, no preferences row yet.
    void signUpAndConfirm()
    {
        runTask(supa.signUpNewUser(email, password, QStringLiteral("Anna")));
        runTask(supa.verifyValidOTPRegistration(email, server.latestCode(email)));
    }
    // As the registration screens leave a user: signed in, with a preferences row.
    void register_()
    {
        signUpAndConfirm();
        runTask(supa.ensureUserPreferencies());
    }
    QString userId() { return client.auth().currentUser()->id; }
    QByteArray salt() { return runTask(supa.getSalt()).value(); }

    // Whether the server streams rows live yet (its realtime endpoint answers).
    bool serverHasLiveRows()
    {
        QNetworkAccessManager network;
        QUrl url = server.url.resolved(QUrl(QStringLiteral("/realtime/v1/websocket")));
        QNetworkReply *reply = network.get(QNetworkRequest(url));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
        return status != 404;
    }
};
