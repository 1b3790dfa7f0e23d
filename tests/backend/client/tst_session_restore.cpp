/*
 * Feeds hand-written session JSON to the auth client and checks what comes out: the event sent to
 * listeners, the current session and user, and what is left in storage. The restore cases depend
 * on an order: fill the in-memory storage, build a BackendClient on it, fix the clock where expiry
 * matters, register a listener, then run initialize() to its end with runTask. The remaining cases
 * parse sessions without a client, check that writes without a filter throw, and compare the
 * headers made for two shapes of API key.
 */
#include "../../support/wait_for.h"
#include "backend/client/backend_client.h"
#include "backend/client/backend_exceptions.h"
#include "support/memory_session_storage.h"

#include <QJsonDocument>
#include <QTest>

// Restoring the persisted session at start, without a server: nothing here may need one.
// Port 1 on loopback refuses every connection, so a refresh attempt fails as a network error.
class TestSessionRestore : public QObject
{
    Q_OBJECT

    const BackendEndpoints endpoints {QUrl(QStringLiteral("http://127.0.0.1:1"))};
    // The tests write and look up this entry directly, so it has to equal the name the client
    // derives or uses for this endpoint. With any other name the valid session would not be found
    // and the hasSession rows would fail.
    const QString key = QStringLiteral("sb-127-auth-token");
    static constexpr qint64 now = 1'800'000'000;

    // Only expires_at varies; expires_in stays 3600. The caller sets how near the session is to
    // its end relative to `now`: now + 3600 leaves an hour, now + 30 leaves half a minute.
    static QString storedSession(qint64 expiresAt)
    {
        const QJsonObject user {{QStringLiteral("id"), QStringLiteral("user-1")},
            {QStringLiteral("email"), QStringLiteral("a@b.it")},
            {QStringLiteral("user_metadata"), QJsonObject {{QStringLiteral("displayName"), QStringLiteral("Anna")}}},
            {QStringLiteral("aud"), QStringLiteral("authenticated")}};
        const QJsonObject session {{QStringLiteral("access_token"), QStringLiteral("at-1")},
            {QStringLiteral("refresh_token"), QStringLiteral("rt-1")},
            {QStringLiteral("token_type"), QStringLiteral("bearer")}, {QStringLiteral("expires_in"), 3600},
            {QStringLiteral("expires_at"), expiresAt}, {QStringLiteral("user"), user}};
        return QString::fromUtf8(QJsonDocument(session).toJson(QJsonDocument::Compact));
    }

    // Both lists grow in the same callback, so the entries at one index belong to the same
    // notification.
    struct Seen
    {
        QList<AuthChangeEvent> events;
        QList<std::optional<AuthSession>> sessions;
    };

private slots:
    void restoresWhatWasStored_data()
    {
        QTest::addColumn<QString>("stored"); // empty: nothing stored
        QTest::addColumn<bool>("hasSession");
        QTest::addColumn<bool>("stillStored");

        QTest::newRow("nothing stored") << QString() << false << false;
        QTest::newRow("a session valid for an hour") << storedSession(now + 3600) << true << true;
        // The refresh cannot reach the server: the session is kept for a later attempt.
        QTest::newRow("a session about to expire, server unreachable") << storedSession(now + 30) << true << true;
        QTest::newRow("garbage is dropped") << QStringLiteral("{not json") << false << false;
        // This text is valid JSON and carries both tokens, so it is turned down for its content
        // and not for its syntax. It must also leave the storage, as the unparsable text does.
        QTest::newRow("a session without a user is dropped")
            << QStringLiteral(R"({"access_token":"a","refresh_token":"r","expires_in":3600})") << false << false;
    }

    void restoresWhatWasStored()
    {
        QFETCH(QString, stored);
        QFETCH(bool, hasSession);
        QFETCH(bool, stillStored);

        MemorySessionStorage storage;
        // An empty text leaves the key absent, which is a different state from a key that holds an
        // empty value.
        if (!stored.isEmpty())
            storage.values.insert(key, stored);
        BackendClient client(endpoints, QStringLiteral("sb_publishable_test"), storage);
        // The clock has to be fixed before initialize() judges the expiry. Against the real time,
        // the result for now + 30 would depend on the day the test runs.
        client.auth().setClock([] { return now; });

        Seen early;
        client.auth().onAuthStateChange(this, [&](AuthChangeEvent event, const std::optional<AuthSession> &session) {
            early.events.append(event);
            early.sessions.append(session);
        });
        runTask(client.auth().initialize());

        // Exactly one event is expected in every row: dropping garbage or failing to refresh must
        // not add another event beside InitialSession.
        QCOMPARE(early.events, QList<AuthChangeEvent> {AuthChangeEvent::InitialSession});
        QCOMPARE(early.sessions.first().has_value(), hasSession);
        QCOMPARE(client.auth().currentSession().has_value(), hasSession);
        QCOMPARE(storage.values.contains(key), stillStored);
        if (hasSession) {
            // currentUser() is dereferenced, so it is read only in the rows that expect a session.
            QCOMPARE(client.auth().currentUser()->id, QStringLiteral("user-1"));
            QCOMPARE(client.auth().currentUser()->userMetadata.value(QStringLiteral("displayName")).toString(),
                QStringLiteral("Anna"));
        }

        // A listener that arrives later is told the latest state at once.
        Seen late;
        client.auth().onAuthStateChange(this, [&](AuthChangeEvent event, const std::optional<AuthSession> &session) {
            late.events.append(event);
            late.sessions.append(session);
        });
        // No event loop runs between the registration and this check, so the event has to arrive
        // inside onAuthStateChange itself; a queued delivery would leave the list empty here.
        QCOMPARE(late.events, QList<AuthChangeEvent> {AuthChangeEvent::InitialSession});
        QCOMPARE(late.sessions.first().has_value(), hasSession);
    }

    // A store that cannot be read (no keyring, no session bus) starts the client signed out
    // instead of failing the start-up, and leaves the kept session alone.
    void anUnreadableStoreStartsSignedOut()
    {
        MemorySessionStorage storage;
        // An object without a user would be dropped if it were read, as in the rows above. That it
        // is still there at the end shows that a failed read is not taken for bad content.
        storage.values.insert(key, QStringLiteral("{}"));
        storage.unreachable = true;
        BackendClient client(endpoints, QStringLiteral("sb_publishable_test"), storage);
        Seen seen;
        client.auth().onAuthStateChange(this, [&](AuthChangeEvent event, const std::optional<AuthSession> &session) {
            seen.events.append(event);
            seen.sessions.append(session);
        });
        runTask(client.auth().initialize());
        QCOMPARE(seen.events, QList<AuthChangeEvent> {AuthChangeEvent::InitialSession});
        QVERIFY(!seen.sessions.first().has_value());
        QVERIFY(storage.values.contains(key));
    }

    // Parses a session, writes it with toJson() and parses the result. The raw user object is
    // compared whole, so fields the other checks do not look at, such as aud, must survive too.
    void sessionSurvivesTheStore()
    {
        const std::optional<AuthSession> session
            = AuthSession::fromJson(QJsonDocument::fromJson(storedSession(now + 100).toUtf8()).object(), now);
        QVERIFY(session);
        const std::optional<AuthSession> again = AuthSession::fromJson(session->toJson(), now);
        QVERIFY(again);
        QCOMPARE(again->accessToken, QStringLiteral("at-1"));
        QCOMPARE(again->refreshToken, QStringLiteral("rt-1"));
        QCOMPARE(again->expiresAt, now + 100);
        QCOMPARE(again->user.raw, session->user.raw);
    }

    // Without expires_at the expiry is the given time plus expires_in: 1,800,000,000 + 3600 =
    // 1,800,003,600. The 0 passed to storedSession() has no effect, because the field is removed
    // before parsing.
    void missingExpiresAtIsComputed()
    {
        QJsonObject answer = QJsonDocument::fromJson(storedSession(0).toUtf8()).object();
        answer.remove(QStringLiteral("expires_at"));
        QCOMPARE(AuthSession::fromJson(answer, now)->expiresAt, now + 3600);
    }

    // The exception type carries the meaning: std::invalid_argument shows that the call was
    // refused for its arguments, whereas a request that went out to the closed port would end as a
    // network error.
    void writesNeedAFilter()
    {
        MemorySessionStorage storage;
        BackendClient client(endpoints, QStringLiteral("sb_publishable_test"), storage);
        QVERIFY_THROWS_EXCEPTION(
            std::invalid_argument, runTask(client.rest().update(QStringLiteral("passwords"), {}, {}, true)));
        QVERIFY_THROWS_EXCEPTION(
            std::invalid_argument, runTask(client.rest().remove(QStringLiteral("passwords"), {}, true)));
    }

    // A key starting with sb_publishable_ must not produce an Authorization header, while a key in
    // the three-part JWT form is sent there as a bearer token. The lambda returns an empty array
    // when no header has that name.
    void newFormatKeyIsNeverABearer()
    {
        MemorySessionStorage storage;
        BackendClient modern(endpoints, QStringLiteral("sb_publishable_abc"), storage);
        BackendClient legacy(endpoints, QStringLiteral("eyJhbGciOiJIUzI1NiJ9.e30.sig"), storage);
        const auto bearerOf = [](const HttpHeaders &headers) {
            for (const auto &[name, value] : headers) {
                if (name == "Authorization")
                    return value;
            }
            return QByteArray();
        };
        QCOMPARE(bearerOf(modern.auth().anonymousHeaders()), QByteArray());
        QCOMPARE(bearerOf(legacy.auth().anonymousHeaders()), QByteArray("Bearer eyJhbGciOiJIUzI1NiJ9.e30.sig"));
    }
};

// The guiless main starts a QCoreApplication, so the test runs without a display. The moc include
// after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSessionRestore)
#include "tst_session_restore.moc"
