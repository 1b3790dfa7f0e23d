#pragma once

#include "backend/backend_endpoints.h"
#include "backend/client/auth_session.h"
#include "backend/client/http_transport.h"

#include <QObject>
#include <QTimer>

#include <exception>
#include <functional>

class SessionStorage;

enum class OtpType { Signup, Recovery };
enum class ResendType { Signup, EmailChange };

// The auth half of the backend client: sign-in and the other account calls, the current
// session, its persistence and its refresh, and the auth-state events.
//
// Refresh is single-flight: concurrent callers share one /token request. The new session
// is written to the store before anyone is handed its access token, so a crash between
// the two never leaves only a rotated-away refresh token on disk.
class AuthClient : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<qint64()>; // unix seconds
    using Listener = std::function<void(AuthChangeEvent, const std::optional<AuthSession> &)>;

    // Refresh when less than this is left of the access token's life.
    static constexpr qint64 kExpiryMarginSeconds = 90;
    static constexpr int kAutoRefreshTickMs = 30000;

    AuthClient(HttpTransport &http, const BackendEndpoints &endpoints, QString apiKey, SessionStorage &storage,
        QObject *parent = nullptr);

    // Restores the stored session (refreshing it when it is about to expire) and emits
    // the initial-session event, with the session or with none.
    QCoro::Task<> initialize();
    void setClock(Clock clock) { m_now = std::move(clock); }
    // Starts or stops the background check that refreshes the session before it expires.
    void setAutoRefresh(bool enabled);

    const std::optional<AuthSession> &currentSession() const { return m_session; }
    std::optional<AuthUser> currentUser() const;

    // Calls `listener` at once with the latest event and session, then on every change,
    // for as long as `context` lives.
    QMetaObject::Connection onAuthStateChange(QObject *context, Listener listener);

    QCoro::Task<AuthSession> signInWithPassword(QString email, QString password);
    QCoro::Task<AuthResponse> signUp(QString email, QString password, QJsonObject metadata);
    QCoro::Task<AuthResponse> verifyOtp(QString email, QString token, OtpType type);
    QCoro::Task<> resend(QString email, ResendType type);
    QCoro::Task<> resetPasswordForEmail(QString email);
    // Either or both of a new password and metadata keys to merge into user_metadata.
    QCoro::Task<AuthUser> updateUser(std::optional<QString> password, std::optional<QJsonObject> metadata);
    // Ends this device's session on the server and forgets it locally. The server's
    // 401/403/404 mean the session is already gone there, so local state is cleared anyway.
    QCoro::Task<> signOut();
    // Forgets the session locally without telling the server (the account is gone).
    QCoro::Task<> forgetSession();
    // Replaces the session with one obtained from a stored refresh token.
    QCoro::Task<AuthSession> setSession(QString refreshToken);
    QCoro::Task<AuthSession> refreshSession();

    // The access token to send now: refreshed first when it is about to expire.
    // Throws when there is no session.
    QCoro::Task<QString> accessToken();
    // After a 401 for `rejectedToken`: refresh unless someone already has. Throws when the
    // session cannot be refreshed.
    QCoro::Task<> refreshAfterUnauthorized(QString rejectedToken);

    HttpHeaders headers(const QString &bearer) const;
    // For table and function requests without a session. A new-format key (sb_...) is not
    // a JWT, so it goes only in apikey; a legacy JWT key is also the bearer.
    HttpHeaders anonymousHeaders() const;
    const QString &apiKey() const { return m_apiKey; }

signals:
    void authStateChanged(AuthChangeEvent event, const std::optional<AuthSession> &session);
    // A new access token is in use (sign-in, refresh) or none (sign-out).
    void accessTokenChanged(const QString &accessToken);
    // The session of `userId` is over on this device: signed out, account deleted
    // (`refused` false), or its refresh refused by the backend (`refused` true: the user
    // did not choose to leave). Not told for a switch to another account.
    void sessionEnded(const QString &userId, bool refused);
    // The refresh in flight has finished, one way or the other (waiters of refreshWith).
    void refreshSettled();

private:
    QCoro::Task<HttpResponse> post(QString path, QJsonObject body, QString bearer, QString query = {});
    QCoro::Task<AuthSession> requestSession(QString path, QString query, QJsonObject body);
    // Sign-up and code verification: a user, and a session where one was granted, which
    // then becomes the client's with `event`.
    QCoro::Task<AuthResponse> requestUser(QString path, QJsonObject request, AuthChangeEvent event);
    QCoro::Task<AuthSession> refreshWith(QString refreshToken);
    QCoro::Task<> adoptSession(AuthSession session, AuthChangeEvent event);
    QCoro::Task<> dropSession(bool refused = false);
    QCoro::Task<> persist();
    void announce(AuthChangeEvent event);
    void autoRefreshTick();
    QCoro::Task<> refreshInBackground();
    QUrl url(const QString &path, const QString &query) const;

    HttpTransport &m_http;
    BackendEndpoints m_endpoints;
    QString m_apiKey;
    SessionStorage &m_storage;
    QString m_storageKey;
    Clock m_now;
    QTimer m_autoRefresh;

    std::optional<AuthSession> m_session;
    AuthChangeEvent m_lastEvent = AuthChangeEvent::InitialSession;
    bool m_initialized = false;
    // Bumped whenever the session is replaced or dropped by anything but a refresh, so a
    // refresh that finishes late never brings a signed-out session back.
    quint64 m_generation = 0;
    bool m_refreshing = false;
    std::exception_ptr m_refreshFailure;
};
