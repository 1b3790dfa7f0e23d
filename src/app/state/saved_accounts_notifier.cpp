/*
 * Mirrors the stored account list in m_accounts and keeps it current from the client's auth
 * events. init() reads the list and then subscribes; an event with a usable session starts a
 * detached captureSession(), which has storeSession() find the accent colour, upsert the account
 * and read the list back. m_capturing counts the captures and recolours still running, and
 * settled() waits until it reaches zero.
 */
#include "app/state/saved_accounts_notifier.h"

#include "app/shell/failure_log.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "backend/client/backend_client.h"
#include "backend/supabase/supa_base.h"
#include "core/accounts/display_name.h"
#include "core/async/next_emission.h"

#include <QPointer>
#include <QVariantMap>

namespace {

bool carriesACapturableSession(AuthChangeEvent event)
{
    // A password recovery is not captured even when it comes with a session.
    switch (event) {
    case AuthChangeEvent::InitialSession:
    case AuthChangeEvent::SignedIn:
    case AuthChangeEvent::TokenRefreshed:
    case AuthChangeEvent::UserUpdated:
        return true;
    case AuthChangeEvent::SignedOut:
    case AuthChangeEvent::PasswordRecovery:
        return false;
    }
    return false;
}

} // namespace

SavedAccountsNotifier::SavedAccountsNotifier(
    BackendClient &client, std::unique_ptr<SavedAccountsStorage> storage, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_storage(std::move(storage))
{
    (void)init();
}

QCoro::Task<void> SavedAccountsNotifier::init()
{
    // Read before subscribing, so a capture can already find the colour known for its account.
    m_accounts = co_await m_storage->getAll();
    emit changed();
    // The connection ends with this object.
    m_client.auth().onAuthStateChange(this, [this](AuthChangeEvent event, const std::optional<AuthSession> &session) {
        if (session && carriesACapturableSession(event))
            (void)captureSession(*session);
    });
}

std::optional<QString> SavedAccountsNotifier::currentUid() const
{
    if (const auto user = m_client.auth().currentUser())
        return user->id;
    return std::nullopt;
}

QCoro::Task<void> SavedAccountsNotifier::captureSession(AuthSession session)
{
    const QPointer<SavedAccountsNotifier> alive(this);
    // Counted before the first suspension, so a settled() called right after this sees the
    // capture. Two overlapping captures go 1, 2, 1, 0 and emit capturesSettled once, at 0.
    ++m_capturing;
    co_await storeSession(std::move(session));
    if (alive && --m_capturing == 0)
        emit capturesSettled();
}

QCoro::Task<void> SavedAccountsNotifier::settled()
{
    // A loop, since a new capture may have begun by the time the waiter resumes.
    while (m_capturing > 0)
        co_await nextEmission(this, &SavedAccountsNotifier::capturesSettled);
}

QCoro::Task<void> SavedAccountsNotifier::recolor(QString uid, QString colorName)
{
    const auto known = std::find_if(
        m_accounts.cbegin(), m_accounts.cend(), [&uid](const SavedAccount &account) { return account.uid == uid; });
    if (known == m_accounts.cend() || known->colorName == colorName)
        co_return;
    // A copy, because a capture finishing during the awaits below replaces m_accounts and would
    // leave `known` dangling.
    SavedAccount account = *known;
    account.colorName = std::move(colorName);
    const QPointer<SavedAccountsNotifier> alive(this);
    const std::shared_ptr<SavedAccountsStorage> storage = m_storage;
    ++m_capturing;
    try {
        co_await storage->upsert(account);
        QList<SavedAccount> accounts = co_await storage->getAll();
        if (alive) {
            m_accounts = std::move(accounts);
            emit changed();
        }
    } catch (const std::exception &error) {
        // Not passed on, so the count below still drops and settled() does not wait for ever after
        // a failed write.
        logFailure("Colore account non salvato", error);
    }
    if (alive && --m_capturing == 0)
        emit capturesSettled();
}

QCoro::Task<void> SavedAccountsNotifier::storeSession(AuthSession session)
{
    // Captures run detached: one still on its way when the notifier goes finishes its
    // write with the storage it holds and touches nothing else.
    const QPointer<SavedAccountsNotifier> alive(this);
    const std::shared_ptr<SavedAccountsStorage> storage = m_storage;
    const AuthUser user = session.user;
    // The colour is settled in three steps, each overriding the last: orange, the colour already
    // saved for this uid, the preferences row. With blue saved, an empty result or a failed read
    // keeps blue, while a row holding green gives green.
    QString color = QStringLiteral("orange");
    for (const SavedAccount &known : std::as_const(m_accounts)) {
        if (known.uid == user.id)
            color = known.colorName;
    }
    try {
        SupaBase supa(m_client);
        const QJsonArray rows = co_await supa.getColor();
        const QJsonValue stored
            = rows.isEmpty() ? QJsonValue() : rows.first().toObject().value(QStringLiteral("color"));
        if (stored.isString())
            color = stored.toString();
    } catch (const std::exception &error) {
        logFailure("Colore account non letto, mantengo quello noto", error);
    }
    // An entry without a refresh token could not restore a session, so none is saved.
    if (!alive || session.refreshToken.isEmpty())
        co_return;
    const SavedAccount account {user.id, user.email, displayNameFor(user.userMetadata, user.email), color,
        session.refreshToken, QDateTime::currentDateTime()};
    try {
        co_await storage->upsert(account);
    } catch (const std::exception &error) {
        logFailure("Account non salvato", error);
        co_return;
    }
    if (!alive)
        co_return;
    QList<SavedAccount> accounts = co_await storage->getAll();
    if (!alive)
        co_return;
    m_accounts = std::move(accounts);
    emit changed();
}

QCoro::Task<bool> SavedAccountsNotifier::switchTo(
    SavedAccount account, MasterPasswordNotifier &masterPassword, SaltNotifier &salt)
{
    // With nobody signed in currentUid() is empty and equals no uid, so the switch goes on.
    if (account.uid == currentUid())
        co_return true;
    // Lock and salt go first, so the old account's vault is not open while the session changes.
    masterPassword.softLock();
    salt.clear();
    // co_await is not allowed inside a catch block, so this flag carries the failure out and the
    // salt is reloaded after it.
    bool switched = true;
    try {
        co_await m_client.auth().setSession(account.refreshToken);
    } catch (const std::exception &error) {
        logFailure("Cambio account non riuscito, sessione salvata non più valida", error);
        switched = false;
    }
    // The account still signed in needs its salt back, or its screens would wait for it
    // for ever; its vault stays locked.
    if (!switched)
        co_await salt.reload();
    co_return switched;
}

QCoro::Task<void> SavedAccountsNotifier::forget(QString uid)
{
    // If the removal throws, m_accounts stays as it was and nobody is notified.
    co_await m_storage->remove(std::move(uid));
    m_accounts = co_await m_storage->getAll();
    emit changed();
}

QVariantList SavedAccountsNotifier::accountsForQml() const
{
    QVariantList list;
    for (const SavedAccount &account : m_accounts) {
        list.append(QVariantMap {{QStringLiteral("uid"), account.uid}, {QStringLiteral("email"), account.email},
            {QStringLiteral("displayName"), account.displayName}, {QStringLiteral("colorName"), account.colorName},
            {QStringLiteral("lastUsed"), account.lastUsed}});
    }
    return list;
}
