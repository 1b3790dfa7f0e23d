/*
 * Holds the signed-in session: obtains it by password, code or refresh token, stores it as JSON,
 * renews it near its expiry and announces changes to listeners. New sign-ins pass through
 * adoptSession and endings through dropSession; both raise m_generation, so that a renewal still
 * in flight can tell that its session was replaced. Renewals meet in refreshWith, which runs one
 * request at a time and shares its outcome with whoever else is waiting. initialize restores the
 * stored session, and from then on a new listener receives the last event as it subscribes.
 */
#include "backend/client/auth_client.h"

#include "backend/client/error_mapping.h"
#include "backend/client/session_storage.h"
#include "core/async/next_emission.h"
#include "core/logging/log_categories.h"

#include <QDateTime>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kApiVersion = "2024-01-01"_ba;
const QByteArray kClientInfo = "velandra-cpp/0.1"_ba;

// Built on the device: the 400 is set here and did not come from a server.
AuthException missingSession()
{
    return AuthException(u"Auth session missing!"_s, 400, u"session_not_found"_s);
}

// Separates a refusal from a passing failure for refreshWith: a 400 ends the session, a 503 leaves
// it in place.
bool isClientError(const HttpResponse &response)
{
    return response.status >= 400 && response.status < 500;
}

} // namespace

AuthClient::AuthClient(
    HttpTransport &http, const BackendEndpoints &endpoints, QString apiKey, SessionStorage &storage, QObject *parent)
    : QObject(parent)
    , m_http(http)
    , m_endpoints(endpoints)
    , m_apiKey(std::move(apiKey))
    , m_storage(storage)
    , m_storageKey(endpoints.sessionStorageKey())
    , m_now([] { return QDateTime::currentSecsSinceEpoch(); })
{
    // The timer is only prepared here; nothing renews in the background until setAutoRefresh(true)
    // starts it.
    m_autoRefresh.setInterval(kAutoRefreshTickMs);
    connect(&m_autoRefresh, &QTimer::timeout, this, &AuthClient::autoRefreshTick);
}

std::optional<AuthUser> AuthClient::currentUser() const
{
    if (!m_session)
        return std::nullopt;
    return m_session->user;
}

// A listener that arrives after initialize is called at once with the last event, so it learns the
// current state without waiting for a change. One that arrives earlier hears InitialSession
// through the signal. The connection ends with `context`.
QMetaObject::Connection AuthClient::onAuthStateChange(QObject *context, Listener listener)
{
    if (m_initialized)
        listener(m_lastEvent, m_session);
    return connect(this, &AuthClient::authStateChanged, context,
        [listener](AuthChangeEvent event, const std::optional<AuthSession> &session) { listener(event, session); });
}

void AuthClient::setAutoRefresh(bool enabled)
{
    if (enabled)
        m_autoRefresh.start();
    else
        m_autoRefresh.stop();
}

HttpHeaders AuthClient::headers(const QString &bearer) const
{
    return {
        {"apikey"_ba, m_apiKey.toUtf8()},
        {"Authorization"_ba, "Bearer "_ba + bearer.toUtf8()},
        {"X-Client-Info"_ba, kClientInfo},
        {"Accept"_ba, "application/json"_ba},
    };
}

// A key starting with `sb_` travels in the apikey header alone; any other key is sent as the
// bearer token too.
HttpHeaders AuthClient::anonymousHeaders() const
{
    HttpHeaders result = headers(m_apiKey);
    if (m_apiKey.startsWith(QLatin1String("sb_")))
        result.removeIf([](const auto &header) { return header.first == "Authorization"; });
    return result;
}

// setPath replaces the whole path, so the service prefix is joined by hand: `/token` with
// `grant_type=password` becomes `/auth/v1/token?grant_type=password` under the backend's base.
QUrl AuthClient::url(const QString &path, const QString &query) const
{
    QUrl result = m_endpoints.auth();
    result.setPath(result.path() + path);
    if (!query.isEmpty())
        result.setQuery(query);
    return result;
}

// The arguments are taken by value because the coroutine can outlast the caller's temporaries, and
// a reference could dangle after the first wait. An error status is returned, not thrown: callers
// check it themselves, since signOut accepts some of them.
QCoro::Task<HttpResponse> AuthClient::post(QString path, QJsonObject body, QString bearer, QString query)
{
    HttpHeaders requestHeaders = headers(bearer);
    requestHeaders.append({"X-Supabase-Api-Version"_ba, kApiVersion});
    requestHeaders.append({"Content-Type"_ba, "application/json;charset=UTF-8"_ba});
    const QUrl target = url(path, query);
    const QByteArray payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
    co_return co_await m_http.send("POST"_ba, target, requestHeaders, payload);
}

namespace {
// Throws the exception that fits a failed auth answer.
void throwIfFailed(const HttpResponse &response)
{
    if (!response.answered())
        throw networkExceptionFrom(response);
    if (!response.isSuccess())
        throw authExceptionFrom(response);
}
} // namespace

// Finding no session and failing to renew one both still end with InitialSession, so listeners
// waiting for the first state are not left without it.
QCoro::Task<> AuthClient::initialize()
{
    std::optional<QString> stored;
    bool readable = true;
    try {
        stored = co_await m_storage.read(m_storageKey);
    } catch (const std::exception &error) {
        // A secure store out of reach (no keyring, no session bus) must not keep the window
        // from showing: the user starts signed out, and whatever needs the store says so.
        // The kept session stays where it is for a later start.
        qCWarning(lcBackend) << "Sessione salvata non leggibile:" << error.what();
        readable = false;
    }
    std::optional<AuthSession> restored;
    if (stored)
        restored = AuthSession::fromJson(QJsonDocument::fromJson(stored->toUtf8()).object(), m_now());
    if (readable && stored && !restored) {
        qCWarning(lcBackend) << "Sessione salvata illeggibile: rimossa";
        co_await m_storage.remove(m_storageKey);
    }
    // Set before the renewal, so that after a network failure the restored session stays in use
    // and the next accessToken call tries again.
    m_session = restored;
    if (m_session && m_session->expiresAt - m_now() < kExpiryMarginSeconds) {
        try {
            co_await refreshWith(m_session->refreshToken);
        } catch (const std::exception &error) {
            // A refused token already dropped the session; a network failure keeps it for
            // the next attempt.
            qCWarning(lcBackend) << "Rinnovo della sessione salvata non riuscito:" << error.what();
        }
    }
    // Raised before the announcement, so a listener that subscribes from inside a handler is given
    // the event by onAuthStateChange.
    m_initialized = true;
    announce(AuthChangeEvent::InitialSession);
}

// Only fetches and parses: the session takes effect when the caller passes it to adoptSession. A
// successful answer that holds no session is an error here, unlike in requestUser.
QCoro::Task<AuthSession> AuthClient::requestSession(QString path, QString query, QJsonObject body)
{
    const HttpResponse response = co_await post(path, body, m_apiKey, query);
    throwIfFailed(response);
    std::optional<AuthSession> session = AuthSession::fromJson(response.json().object(), m_now());
    if (!session)
        throw AuthException(u"Risposta di accesso senza sessione"_s, response.status, {});
    co_return *session;
}

QCoro::Task<AuthSession> AuthClient::signInWithPassword(QString email, QString password)
{
    const QJsonObject body {
        {u"email"_s, email}, {u"password"_s, password}, {u"gotrue_meta_security"_s, QJsonObject {}}};
    AuthSession session = co_await requestSession(u"/token"_s, u"grant_type=password"_s, body);
    co_await adoptSession(session, AuthChangeEvent::SignedIn);
    co_return session;
}

// The answer may be a session or a bare user. A session is adopted and `event` announced;
// otherwise the body itself is read as the user, and nothing is stored or announced, as with a
// sign-up still waiting for its e-mail confirmation.
QCoro::Task<AuthResponse> AuthClient::requestUser(QString path, QJsonObject request, AuthChangeEvent event)
{
    const HttpResponse response = co_await post(path, request, m_apiKey);
    throwIfFailed(response);
    const QJsonObject body = response.json().object();
    AuthResponse result;
    result.session = AuthSession::fromJson(body, m_now());
    result.user = result.session ? std::optional(result.session->user) : AuthUser::fromJson(body);
    if (result.session)
        co_await adoptSession(*result.session, event);
    co_return result;
}

QCoro::Task<AuthResponse> AuthClient::signUp(QString email, QString password, QJsonObject metadata)
{
    const QJsonObject request {{u"email"_s, email}, {u"password"_s, password}, {u"data"_s, metadata},
        {u"gotrue_meta_security"_s, QJsonObject {}}};
    const QString path = u"/signup"_s;
    co_return co_await requestUser(path, request, AuthChangeEvent::SignedIn);
}

// A recovery code can bring a session too, but it is announced as PasswordRecovery so that
// listeners can tell it from an ordinary sign-in.
QCoro::Task<AuthResponse> AuthClient::verifyOtp(QString email, QString token, OtpType type)
{
    const QJsonObject request {{u"email"_s, email}, {u"token"_s, token},
        {u"type"_s, type == OtpType::Recovery ? u"recovery"_s : u"signup"_s},
        {u"gotrue_meta_security"_s, QJsonObject {}}};
    const QString path = u"/verify"_s;
    const AuthChangeEvent event
        = type == OtpType::Recovery ? AuthChangeEvent::PasswordRecovery : AuthChangeEvent::SignedIn;
    co_return co_await requestUser(path, request, event);
}

QCoro::Task<> AuthClient::resend(QString email, ResendType type)
{
    // The auth service resends a sign-up confirmation only for type "signup"; "email"
    // is refused with validation_failed.
    const QJsonObject request {{u"email"_s, email},
        {u"type"_s, type == ResendType::EmailChange ? u"email_change"_s : u"signup"_s},
        {u"gotrue_meta_security"_s, QJsonObject {}}};
    const HttpResponse response = co_await post(u"/resend"_s, request, m_apiKey);
    throwIfFailed(response);
}

QCoro::Task<> AuthClient::resetPasswordForEmail(QString email)
{
    const QJsonObject request {{u"email"_s, email}, {u"gotrue_meta_security"_s, QJsonObject {}}};
    const HttpResponse response = co_await post(u"/recover"_s, request, m_apiKey);
    throwIfFailed(response);
}

// Only the fields given go into the body. The user in the answer replaces the one in the session,
// whose tokens stay as they are.
QCoro::Task<AuthUser> AuthClient::updateUser(std::optional<QString> password, std::optional<QJsonObject> metadata)
{
    QJsonObject body;
    if (password)
        body.insert(u"password"_s, *password);
    if (metadata)
        body.insert(u"data"_s, *metadata);

    HttpResponse response;
    // Two sends at most. A 401 on attempt 0 renews the token and loops, and accessToken then
    // supplies the new one; a 401 on attempt 1 reaches the break and is thrown by throwIfFailed.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QString token = co_await accessToken();
        HttpHeaders requestHeaders = headers(token);
        requestHeaders.append({"X-Supabase-Api-Version"_ba, kApiVersion});
        requestHeaders.append({"Content-Type"_ba, "application/json;charset=UTF-8"_ba});
        const QUrl userUrl = url(u"/user"_s, QString());
        const QByteArray payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
        response = co_await m_http.send("PUT"_ba, userUrl, requestHeaders, payload);
        // An access token that expired in flight is refused (401, or 403 bad_jwt): refresh once.
        const bool expired = response.status == 401
            || (response.status == 403 && authExceptionFrom(response).code() == QLatin1String("bad_jwt"));
        if (attempt == 0 && expired) {
            co_await refreshAfterUnauthorized(token);
            continue;
        }
        break;
    }
    throwIfFailed(response);
    std::optional<AuthUser> user = AuthUser::fromJson(response.json().object());
    if (!user)
        throw AuthException(u"Risposta senza utente"_s, response.status, {});
    // The session may have ended while the request was under way, and then there is nothing to
    // write the user into.
    if (!m_session)
        throw missingSession();
    m_session->user = *user;
    co_await persist();
    announce(AuthChangeEvent::UserUpdated);
    co_return *user;
}

// The server comes first, because the request needs the access token that forgetSession discards.
// A 401, 403 or 404 means the session is already gone there, so the local sign-out goes on; a 500
// or no answer throws and the session is kept.
QCoro::Task<> AuthClient::signOut()
{
    if (m_session) {
        const QJsonObject noBody;
        const HttpResponse response = co_await post(u"/logout"_s, noBody, m_session->accessToken, u"scope=local"_s);
        const bool alreadyGone = response.status == 401 || response.status == 403 || response.status == 404;
        if (!alreadyGone)
            throwIfFailed(response);
    }
    co_await forgetSession();
}

// Ends the session on this device without a request, so it needs no network.
QCoro::Task<> AuthClient::forgetSession()
{
    co_await dropSession();
}

// Does not go through refreshWith, which renews the session in use and would join a renewal
// already running for it. This token starts a session that replaces the current one, so it is
// adopted as a sign-in.
QCoro::Task<AuthSession> AuthClient::setSession(QString refreshToken)
{
    if (refreshToken.isEmpty())
        throw missingSession();
    const QJsonObject request {{u"refresh_token"_s, refreshToken}};
    AuthSession session = co_await requestSession(u"/token"_s, u"grant_type=refresh_token"_s, request);
    co_await adoptSession(session, AuthChangeEvent::SignedIn);
    co_return session;
}

QCoro::Task<AuthSession> AuthClient::refreshSession()
{
    if (!m_session)
        throw missingSession();
    co_return co_await refreshWith(m_session->refreshToken);
}

// Returns the held token while enough of its life is left, otherwise renews first. A token already
// past its end takes the same path: expiresAt 1000 at time 1005 leaves -5, below a margin of zero
// or more.
QCoro::Task<QString> AuthClient::accessToken()
{
    if (!m_session)
        throw missingSession();
    if (m_session->expiresAt - m_now() < kExpiryMarginSeconds) {
        const AuthSession refreshed = co_await refreshWith(m_session->refreshToken);
        co_return refreshed.accessToken;
    }
    // A copy: GCC 12 moves from what a co_return names, members included.
    const QString current = m_session->accessToken;
    co_return current;
}

QCoro::Task<> AuthClient::refreshAfterUnauthorized(QString rejectedToken)
{
    if (!m_session)
        throw missingSession();
    // If A was rejected and the session now holds B, a retry is enough. While a renewal runs, B
    // may already be in m_session but not yet stored, so the caller goes on to refreshWith and
    // waits for it to settle.
    if (m_session->accessToken != rejectedToken && !m_refreshing)
        co_return; // someone else refreshed meanwhile: retry with the token in use now
    co_await refreshWith(m_session->refreshToken);
}

// The first caller sends the request; the others ignore their own argument, wait for
// refreshSettled and get the same exception or the renewed session. A second request with the same
// token could be refused as reused, and a refusal ends the session.
QCoro::Task<AuthSession> AuthClient::refreshWith(QString refreshToken)
{
    if (m_refreshing) {
        co_await nextEmission(this, &AuthClient::refreshSettled);
        if (m_refreshFailure)
            std::rethrow_exception(m_refreshFailure);
        // A listener may have signed out between the renewal and this caller's turn.
        if (!m_session)
            throw missingSession();
        const AuthSession current = *m_session;
        co_return current;
    }

    // No wait lies between the check above and this line, so two callers on the same thread cannot
    // both start a renewal. Clearing the old failure keeps waiters from rethrowing it after a
    // success.
    m_refreshing = true;
    m_refreshFailure = nullptr;
    // Say it is 3 here and a sign-out during the request makes it 4: the answer is then discarded,
    // so it cannot bring back a session the user has left.
    const quint64 generation = m_generation;
    try {
        const QJsonObject request {{u"refresh_token"_s, refreshToken}};
        const HttpResponse response = co_await post(u"/token"_s, request, m_apiKey, u"grant_type=refresh_token"_s);
        if (generation != m_generation)
            throw missingSession();
        if (isClientError(response)) {
            // The server refused the token (revoked, reused, session gone): the session is over.
            const AuthException refused = authExceptionFrom(response);
            // `true` tells sessionEnded's listeners that the server ended the session. The throw
            // after it lands in the catch below, which passes the refusal on to the waiters.
            co_await dropSession(true);
            throw refused;
        }
        throwIfFailed(response);
        std::optional<AuthSession> session = AuthSession::fromJson(response.json().object(), m_now());
        if (!session)
            throw AuthException(u"Risposta di rinnovo senza sessione"_s, response.status, {});
        // The generation stays as it is, because a renewal continues the same session.
        m_session = *session;
        co_await persist();
        // A removal or another write may have finished before this renewal's write did, which
        // would leave the outdated session in the store.
        if (generation != m_generation) {
            // Signed out or switched while the new token was being stored: store what holds now.
            if (m_session)
                co_await persist();
            else
                co_await m_storage.remove(m_storageKey);
            throw missingSession();
        }
        // Lowered before the signals, so a slot that asks for a token or another renewal finds
        // this one finished.
        m_refreshing = false;
        announce(AuthChangeEvent::TokenRefreshed);
        emit accessTokenChanged(session->accessToken);
        emit refreshSettled();
        co_return *session;
    } catch (...) {
        // Kept for the waiters, which rethrow it once refreshSettled wakes them.
        m_refreshFailure = std::current_exception();
    }
    m_refreshing = false;
    emit refreshSettled();
    std::rethrow_exception(m_refreshFailure);
}

// The generation rises before the first wait, so a renewal of the former session drops its answer.
// Listeners hear of the new session only after it is stored.
QCoro::Task<> AuthClient::adoptSession(AuthSession session, AuthChangeEvent event)
{
    ++m_generation;
    m_session = std::move(session);
    co_await persist();
    announce(event);
    emit accessTokenChanged(m_session->accessToken);
}

// The user id is read before the reset destroys it. The session leaves memory before the wait, so
// nobody is handed its token while the stored copy is being removed. With no session held, the
// stored entry is still removed but no signal goes out.
QCoro::Task<> AuthClient::dropSession(bool refused)
{
    ++m_generation;
    const bool hadSession = m_session.has_value();
    const QString userId = hadSession ? m_session->user.id : QString();
    m_session.reset();
    co_await m_storage.remove(m_storageKey);
    if (hadSession)
        emit sessionEnded(userId, refused);
    // Before initialisation ends, the initial-session event is the one that tells.
    if (hadSession && m_initialized) {
        announce(AuthChangeEvent::SignedOut);
        emit accessTokenChanged(QString());
    }
}

// Writes what m_session holds when called. Without a session it does nothing; removing the stored
// entry is left to the callers.
QCoro::Task<> AuthClient::persist()
{
    if (m_session)
        co_await m_storage.write(
            m_storageKey, QString::fromUtf8(QJsonDocument(m_session->toJson()).toJson(QJsonDocument::Compact)));
}

// The event is recorded before the signal, so a listener subscribing during it is given this event
// and not the one before.
void AuthClient::announce(AuthChangeEvent event)
{
    m_lastEvent = event;
    emit authStateChanged(event, m_session);
}

// The session check also serves refreshInBackground, which reads m_session unchecked: a QCoro task
// runs at once up to its first wait, so the session is still there.
void AuthClient::autoRefreshTick()
{
    if (!m_session || m_refreshing || m_session->expiresAt - m_now() >= kExpiryMarginSeconds)
        return;
    refreshInBackground();
}

QCoro::Task<> AuthClient::refreshInBackground()
{
    // Nobody awaits this task, so a failure is logged here. While the session is still held, the
    // next tick tries again.
    try {
        co_await refreshWith(m_session->refreshToken);
    } catch (const std::exception &error) {
        qCWarning(lcBackend) << "Rinnovo automatico della sessione non riuscito:" << error.what();
    }
}
