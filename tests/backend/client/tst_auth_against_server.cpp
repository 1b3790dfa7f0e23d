/*
 * Drives the auth client against a running server and checks what a caller gets back, which events
 * are announced and what lands in the session store. One BackendServer, filled in initTestCase,
 * serves the whole class. Tests make their own clients, stores and random addresses, so accounts
 * do not collide. Tasks run to their end through runTask, so a mail or a stored value can be read
 * on the next line. Most tests start with confirmedUser, which signs up, fetches the mailed code
 * and trades it for a session.
 */
#include "../../support/wait_for.h"
#include "backend/client/backend_client.h"
#include "backend/client/backend_exceptions.h"
#include "core/errors/error_messages.h"
#include "support/backend_server.h"
#include "support/memory_session_storage.h"

#include <QJsonDocument>
#include <QTest>
#include <QUuid>

// The auth half of the client against the real velandra-server of the CTest fixture.
class TestAuthAgainstServer : public QObject
{
    Q_OBJECT

    BackendServer server;

    // One device: its session store, its client and the auth events since start-up. The store is
    // declared before the client that is built on it, and so outlives it. The listener captures
    // this, so a Client must stay where it was constructed.
    struct Client
    {
        MemorySessionStorage storage;
        BackendClient backend;
        QList<AuthChangeEvent> events;

        // The session is initialized before the listener is attached, so a test's event list does
        // not begin with start-up work.
        explicit Client(const BackendServer &server)
            : backend(BackendEndpoints(server.url), server.key, storage)
        {
            runTask(backend.auth().initialize());
            backend.auth().onAuthStateChange(
                &backend, [this](AuthChangeEvent event, const auto &) { events.append(event); });
            // Drops whatever registering the listener may have delivered. Tests can then compare
            // the whole list, as in exactly one SignedIn after a confirmation.
            events.clear();
        }
        AuthClient &auth() { return backend.auth(); }
        // Reads the token from the raw stored JSON instead of asking the client, so it shows what
        // a restart would find. A missing entry or text that is not JSON gives an empty string,
        // not an error.
        QString storedRefreshToken() const
        {
            const QString stored = storage.values.value(backend.endpoints().sessionStorageKey());
            return QJsonDocument::fromJson(stored.toUtf8()).object().value(QStringLiteral("refresh_token")).toString();
        }
    };

    // The first 12 hex digits of a new UUID make the address, so repeated runs against the same
    // server do not meet an account that already exists.
    static QString newEmail()
    {
        return QStringLiteral("u%1@example.org").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    }

    // A confirmed account, signed in on `client`.
    void confirmedUser(Client &client, const QString &email, const QString &password)
    {
        const AuthResponse signedUp = runTask(client.auth().signUp(
            email, password, QJsonObject {{QStringLiteral("displayName"), QStringLiteral("Anna")}}));
        QVERIFY(signedUp.user);
        QVERIFY(!signedUp.session); // the address must be confirmed first
        // The code is read from the mail the server wrote, so the sign-up has to be complete
        // before this line.
        const QString code = server.latestCode(email);
        QVERIFY(!code.isEmpty());
        const AuthResponse verified = runTask(client.auth().verifyOtp(email, code, OtpType::Signup));
        QVERIFY(verified.session);
    }

    // Runs the call and returns the code of the AuthException it throws. A call that succeeds
    // gives "(no failure)", which equals none of the expected codes and so fails the comparison
    // with a readable text. Other exception types are not caught and reach the test itself.
    static QString codeOf(const std::function<void()> &call)
    {
        try {
            call();
        } catch (const AuthException &error) {
            return error.code();
        }
        return QStringLiteral("(no failure)");
    }

private slots:
    // Runs once before the tests. They share this description of the server and copy it when they
    // need a different setting.
    void initTestCase() { server = BackendServer::fromFixture(); }

    void signUpConfirmAndPersist()
    {
        Client client(server);
        const QString email = newEmail();
        confirmedUser(client, email, QStringLiteral("correct horse 1"));
        // The whole list is compared: the sign-up alone must announce nothing, and the
        // confirmation exactly one SignedIn.
        QCOMPARE(client.events, QList<AuthChangeEvent> {AuthChangeEvent::SignedIn});
        QCOMPARE(client.auth().currentUser()->email, email);
        QCOMPARE(client.auth().currentUser()->userMetadata.value(QStringLiteral("displayName")).toString(),
            QStringLiteral("Anna"));
        QCOMPARE(client.storedRefreshToken(), client.auth().currentSession()->refreshToken);

        // A second run restores the session from the store.
        MemorySessionStorage copy;
        // Copying the values gives the second client a store of its own, so nothing it writes can
        // change what the first one sees.
        copy.values = client.storage.values;
        BackendClient restarted(BackendEndpoints(server.url), server.key, copy);
        runTask(restarted.auth().initialize());
        QCOMPARE(restarted.auth().currentUser()->id, client.auth().currentUser()->id);
    }

    void failuresCarryTheServiceCode()
    {
        Client client(server);
        const QString confirmed = newEmail();
        confirmedUser(client, confirmed, QStringLiteral("correct horse 2"));
        // Signing out first makes the last check meaningful: a session found there could only come
        // from one of the refused calls.
        runTask(client.auth().signOut());
        const QString unconfirmed = newEmail();
        runTask(client.auth().signUp(unconfirmed, QStringLiteral("correct horse 3"), {}));

        QCOMPARE(codeOf([&] { runTask(client.auth().signInWithPassword(confirmed, QStringLiteral("wrong"))); }),
            QStringLiteral("invalid_credentials"));
        // The password is the right one here, so the missing confirmation is the only reason left
        // for the refusal.
        QCOMPARE(
            codeOf([&] { runTask(client.auth().signInWithPassword(unconfirmed, QStringLiteral("correct horse 3"))); }),
            QStringLiteral("email_not_confirmed"));
        QCOMPARE(
            codeOf([&] { runTask(client.auth().verifyOtp(unconfirmed, QStringLiteral("000000"), OtpType::Signup)); }),
            QStringLiteral("otp_invalid"));
        // The address is new, so the five-character password is what gets refused and not a
        // duplicate account.
        QCOMPARE(codeOf([&] { runTask(client.auth().signUp(newEmail(), QStringLiteral("12345"), {})); }),
            QStringLiteral("weak_password"));
        QCOMPARE(codeOf([&] { runTask(client.auth().setSession(QStringLiteral("not-a-refresh-token-at-all"))); }),
            QStringLiteral("refresh_token_not_found"));
        // None of the five refused calls may leave a session behind.
        QVERIFY(!client.auth().currentSession());
    }

    // A wrong publishable key is the installation's settings, not the network or the
    // user's input: every screen's text says which setting to mend, auth and tables alike.
    void aRefusedPublishableKeyIsNamed()
    {
        // Changed on a copy, because the member is shared with the other tests.
        BackendServer wrongKey = server;
        wrongKey.key = QStringLiteral("sb_publishable_not_this_servers_key");
        Client client(wrongKey);
        // Catches std::exception, not just AuthException, because the same helper also serves the
        // table request below. Both returns must give a FailureInfo, since the lambda's return
        // type is deduced from them.
        const auto failureOf = [](auto &&call) {
            try {
                call();
            } catch (const std::exception &error) {
                return failureInfoOf(error);
            }
            return FailureInfo::other(QStringLiteral("no failure"));
        };
        const FailureInfo signUp
            = failureOf([&] { runTask(client.auth().signUp(newEmail(), QStringLiteral("a long one 7"), {})); });
        QVERIFY(signUp.apiKeyRefused);
        QCOMPARE(error_messages::registerErrorMessage(signUp), error_messages::kApiKeyRefused);
        QCOMPARE(error_messages::authErrorMessage(signUp), error_messages::kApiKeyRefused);
        // The same refusal met through rest() instead of auth(). It has to end in the same
        // sentence, though it passes through another error function.
        const FailureInfo rows = failureOf(
            [&] { runTask(client.backend.rest().select(QStringLiteral("passwords"), QStringLiteral("*"), {})); });
        QCOMPARE(error_messages::friendlyError(rows), error_messages::kApiKeyRefused);
    }

    // The confirmation code must really be sent again: type "signup", not "email".
    void resendSendsANewCode()
    {
        Client client(server);
        const QString email = newEmail();
        runTask(client.auth().signUp(email, QStringLiteral("correct horse 4"), {}));
        // Mails are counted relative to this point, so the test does not depend on how many the
        // sign-up itself sent.
        const int before = server.mailsTo(email);
        runTask(client.auth().resend(email, ResendType::Signup));
        QCOMPARE(server.mailsTo(email), before + 1);
        // The latest code is read after the resend, so this also shows that the newly sent code is
        // accepted.
        const AuthResponse verified
            = runTask(client.auth().verifyOtp(email, server.latestCode(email), OtpType::Signup));
        QVERIFY(verified.session);
    }

    // The listener reads the store at the moment TokenRefreshed is announced. If the announcement
    // came before the save, it would still find the old token there and the comparison below would
    // fail. The order matters because the refresh token changes with the refresh, and a listener
    // must not see a session the store does not hold yet.
    void refreshRotatesAndPersistsFirst()
    {
        Client client(server);
        confirmedUser(client, newEmail(), QStringLiteral("correct horse 5"));
        const QString oldRefresh = client.auth().currentSession()->refreshToken;
        QString persistedWhenAnnounced;
        client.auth().onAuthStateChange(&client.backend, [&](AuthChangeEvent event, const auto &) {
            if (event == AuthChangeEvent::TokenRefreshed)
                persistedWhenAnnounced = client.storedRefreshToken();
        });

        const AuthSession refreshed = runTask(client.auth().refreshSession());
        QVERIFY(refreshed.refreshToken != oldRefresh);
        QCOMPARE(persistedWhenAnnounced, refreshed.refreshToken);
        QCOMPARE(client.storedRefreshToken(), refreshed.refreshToken);
    }

    // An access token the server no longer accepts: the request is refreshed and retried once.
    void rejectedAccessTokenIsRefreshedOnce()
    {
        Client signedIn(server);
        confirmedUser(signedIn, newEmail(), QStringLiteral("correct horse 6"));
        // Only the access token is replaced. The refresh token stays valid, and the client needs
        // it to recover from the rejection.
        QJsonObject stale = signedIn.auth().currentSession()->toJson();
        stale.insert(QStringLiteral("access_token"), QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJ4In0.bad"));

        MemorySessionStorage storage;
        const QString key = BackendEndpoints(server.url).sessionStorageKey();
        // Stored under the key the client derives from its endpoints; under another key initialize
        // would find no session.
        storage.values.insert(key, QString::fromUtf8(QJsonDocument(stale).toJson()));
        BackendClient client(BackendEndpoints(server.url), server.key, storage);
        runTask(client.auth().initialize());

        const QJsonArray rows = runTask(client.rest().select(QStringLiteral("preferencies"), QStringLiteral("id"),
            {{QStringLiteral("uid"), client.auth().currentUser()->id}}));
        // This account has written no preferences row, so an empty answer is right. What counts is
        // that the request returned instead of throwing.
        QVERIFY(rows.isEmpty());
        // Both tokens must differ from the planted session, which shows that a full refresh took
        // place.
        QVERIFY(client.auth().currentSession()->accessToken != stale.value(QStringLiteral("access_token")).toString());
        QVERIFY(
            client.auth().currentSession()->refreshToken != stale.value(QStringLiteral("refresh_token")).toString());
    }

    void refusedRefreshSignsOut()
    {
        Client client(server);
        confirmedUser(client, newEmail(), QStringLiteral("correct horse 7"));
        // Kept before signing out, since the session that holds it is gone afterwards.
        const QString used = client.auth().currentSession()->refreshToken;
        runTask(client.auth().signOut()); // revokes the refresh token on the server
        QVERIFY(!client.storage.values.contains(client.backend.endpoints().sessionStorageKey()));

        Client other(server);
        QVERIFY(!codeOf([&] { runTask(other.auth().setSession(used)); }).isEmpty());
        QVERIFY(!other.auth().currentSession());
    }

    // The server already forgot the session (logged out elsewhere): sign-out still clears
    // this device.
    void signOutClearsLocalStateWhenTheServerSaysGone()
    {
        Client first(server);
        confirmedUser(first, newEmail(), QStringLiteral("correct horse 8"));
        MemorySessionStorage copy;
        // Copied while the first client is still signed in, so both clients hold the same session.
        // After the sign-out there would be nothing to copy.
        copy.values = first.storage.values;
        runTask(first.auth().signOut());

        BackendClient second(BackendEndpoints(server.url), server.key, copy);
        runTask(second.auth().initialize());
        // Start-up alone restores the stored session, although the server has already ended it.
        // Without this check the sign-out below might have nothing to clear.
        QVERIFY(second.auth().currentSession());
        QList<AuthChangeEvent> events;
        second.auth().onAuthStateChange(&second, [&](AuthChangeEvent event, const auto &) { events.append(event); });
        runTask(second.auth().signOut());
        QVERIFY(!second.auth().currentSession());
        QVERIFY(copy.values.isEmpty());
        QCOMPARE(events.last(), AuthChangeEvent::SignedOut);
    }

    // Follows one account through a rename and a password recovery. std::nullopt marks the part of
    // the user that a call leaves alone.
    void updateUserAndRecoverPassword()
    {
        Client client(server);
        const QString email = newEmail();
        confirmedUser(client, email, QStringLiteral("correct horse 9"));

        const AuthUser renamed = runTask(client.auth().updateUser(
            std::nullopt, QJsonObject {{QStringLiteral("displayName"), QStringLiteral("Bea")}}));
        QCOMPARE(renamed.userMetadata.value(QStringLiteral("displayName")).toString(), QStringLiteral("Bea"));
        // The user held by the client is checked apart from the returned one, since screens may
        // read either.
        QCOMPARE(client.auth().currentUser()->userMetadata.value(QStringLiteral("displayName")).toString(),
            QStringLiteral("Bea"));
        QCOMPARE(client.events.last(), AuthChangeEvent::UserUpdated);
        runTask(client.auth().signOut());

        runTask(client.auth().resetPasswordForEmail(email));
        // The recovery code signs the user in without the old password, and that session is what
        // allows the password change below.
        runTask(client.auth().verifyOtp(email, server.latestCode(email), OtpType::Recovery));
        QCOMPARE(client.events.last(), AuthChangeEvent::PasswordRecovery);
        runTask(client.auth().updateUser(QStringLiteral("a new horse 10"), std::nullopt));
        runTask(client.auth().signOut());

        // The old password must fail before the new one is tried, otherwise a change that merely
        // added a password would pass.
        QCOMPARE(codeOf([&] { runTask(client.auth().signInWithPassword(email, QStringLiteral("correct horse 9"))); }),
            QStringLiteral("invalid_credentials"));
        runTask(client.auth().signInWithPassword(email, QStringLiteral("a new horse 10")));
        QCOMPARE(client.events.last(), AuthChangeEvent::SignedIn);
    }
};

// Runs the tests with a QCoreApplication, which supplies the event loop without needing a display.
// The moc include below is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestAuthAgainstServer)
#include "tst_auth_against_server.moc"
