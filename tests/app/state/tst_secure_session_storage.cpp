/*
 * Plays three runs of the application in a row against one server account. The first signs in, the
 * second must start with that session and then signs out, and the third must start with nobody.
 * Each run records its auth events from before initialization, so its first event shows what was
 * restored. Between the first two, the home folder is searched for traces of the session outside
 * the keyring.
 */
#include "../support/server_account.h"
#include "app/state/secure_session_storage.h"
#include "backend/client/backend_client.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QTest>

// The backend client's persisted session kept in the real keyring: what one run stores,
// the next run restores, and a sign-out leaves nothing behind.
class TestSecureSessionStorage : public QObject
{
    Q_OBJECT

    std::unique_ptr<SecureStorageService> m_store = createStorageService();

    // A client as the application makes one: its session in the secure store.
    struct Run
    {
        // Declared before the client because the client's constructor takes it: members are built
        // in this order and destroyed in reverse, so the storage is there for the client's whole
        // life.
        SecureSessionStorage storage;
        BackendClient client;
        QList<std::pair<AuthChangeEvent, std::optional<QString>>> events; // kind, user id

        explicit Run(const BackendServer &server)
            : client(BackendEndpoints(server.url), server.key, storage)
        {
            // Subscribed before initialize, so the event that reports the restored session is
            // recorded. The callback captures this, so a Run must stay where it was built.
            client.auth().onAuthStateChange(
                &client, [this](AuthChangeEvent event, const std::optional<AuthSession> &session) {
                    events.append({event, session ? std::optional(session->user.id) : std::nullopt});
                });
            runTask(client.auth().initialize());
        }
    };

    // Asks the client for its key but reads through the separate store, so the answer is what was
    // really saved and not what the client holds in memory.
    std::optional<QString> storedSession(const Run &run)
    {
        return runTask(m_store->read(run.client.endpoints().sessionStorageKey()));
    }

private slots:
    void aSessionSurvivesTheRunInTheKeyringOnly()
    {
        ServerAccount anna;
        anna.register_();

        // Declared outside the block because the second run is compared with it. The block
        // destroys the first client without signing out, as when the application is closed.
        QString uid;
        {
            Run first(anna.server);
            QCOMPARE(first.events,
                (QList<std::pair<AuthChangeEvent, std::optional<QString>>> {
                    {AuthChangeEvent::InitialSession, std::nullopt}}));
            const AuthSession session = runTask(first.client.auth().signInWithPassword(anna.email, anna.password));
            uid = session.user.id;
            QCOMPARE(currentUserIdOf(first.client.auth())(), uid);
            const std::optional<QString> stored = storedSession(first);
            QVERIFY(stored);
            QCOMPARE(
                QJsonDocument::fromJson(stored->toUtf8()).object().value(QStringLiteral("refresh_token")).toString(),
                session.refreshToken);
        }

        // Nothing of the session is in a plain file under the (throw-away) home.
        const QString home = QDir::homePath();
        // Without QDir::Hidden the search would pass over dot files and dot folders, where
        // settings and caches are usually kept.
        QDirIterator files(home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            // Keyring files are where the session is meant to be, so they are skipped, as is a
            // file that can't be opened.
            if (file.fileName().endsWith(QLatin1String(".keyring")) || !file.open(QIODevice::ReadOnly))
                continue;
            // Looks for the field name that the stored JSON was just shown to use, so a saved
            // session is found whatever its token.
            QVERIFY2(!file.readAll().contains("refresh_token"), qPrintable(file.fileName()));
        }

        {
            Run second(anna.server);
            // The whole list is compared: the user is there from the very first event, with no
            // separate sign-in event after it.
            QCOMPARE(second.events,
                (QList<std::pair<AuthChangeEvent, std::optional<QString>>> {{AuthChangeEvent::InitialSession, uid}}));
            SupaBase supa(second.client);
            QCOMPARE(runTask(supa.getSalt()), runTask(anna.supa.getSalt())); // the restored session works
            runTask(second.client.auth().signOut());
            // Read straight after the sign-out task, so the stored session must be gone by the
            // time that task ends.
            QCOMPARE(storedSession(second), std::nullopt);
        }

        Run third(anna.server);
        QCOMPARE(third.events,
            (QList<std::pair<AuthChangeEvent, std::optional<QString>>> {
                {AuthChangeEvent::InitialSession, std::nullopt}}));
        // currentUserIdOf returns a callable, hence the second pair of brackets; with nobody
        // signed in it gives no id.
        QCOMPARE(currentUserIdOf(third.client.auth())(), std::nullopt);
    }
};

QTEST_MAIN(TestSecureSessionStorage)
#include "tst_secure_session_storage.moc"
