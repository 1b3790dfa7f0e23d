/*
 * Carries out the signed-in user's account, preference and vault requests through one
 * BackendClient, which also holds the session, the shared row stream and the device's copy. Reads
 * ask the backend first; if a NetworkException ends the request, most of them answer from the copy
 * instead. Adding, editing, trashing and restoring describe themselves as a PendingChange, which
 * is queued at once when earlier changes wait and otherwise only after the direct request finds no
 * network. Audit lines follow a successful action, except at sign-out and account deletion, where
 * they must go out while there is still a session.
 */
#include "backend/supabase/supa_base.h"

#include "backend/client/backend_client.h"
#include "backend/client/backend_exceptions.h"
#include "backend/client/live_rows.h"
#include "backend/offline/local_vault_copy.h"
#include "backend/supabase/offline_reads.h"
#include "backend/supabase/offline_writes.h"
#include "core/accounts/display_name.h"
#include "core/crypto/encryption_helper.h"
#include "core/logging/log_categories.h"
#include "core/vault/encrypt_passwords.h"
#include "core/vault/row_fields.h"
#include "core/vault/trash.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

const QString kPasswords = u"passwords"_s;
const QString kPreferencies = u"preferencies"_s;
const QString kLog = u"log"_s;
const QString kUid = u"uid"_s;
// The SQLSTATE with which PostgreSQL reports a broken unique constraint; ensureUserPreferencies
// compares it with the error's code.
constexpr auto kUniqueViolation = "23505";

QList<EqFilter> byUser(const QString &uid)
{
    return {{kUid, uid}};
}

// Both conditions must hold, so an id that belongs to another user matches no row. Callers that
// ask for the changed rows see this as an empty array, the same as for a row that is gone.
QList<EqFilter> byRow(qint64 id, const QString &uid)
{
    return {{u"id"_s, QString::number(id)}, {kUid, uid}};
}

// The user's rows that are in the trash.
QList<EqFilter> inTrashOf(const QString &uid)
{
    // The third member replaces the equality test: a row matches when `eliminato` is not null,
    // that is, when it has a deletion time.
    return {{kUid, uid}, {u"eliminato"_s, u"null"_s, u"not.is"_s}};
}

// Callers run this before building a change or a request, so an entry that was never stored fails
// without touching the backend or the outbox.
qint64 requireId(const Passwords &entry)
{
    if (!entry.id)
        throw std::invalid_argument("entry without id");
    return *entry.id;
}

// Looks for the most specific text first: the `error` member of the reply, then the reason phrase,
// then a fixed text. An object or array is kept as compact JSON, so {"error": {"code": 7}} gives
// {"code":7}. A reply that is not an object, or whose `error` is null or absent, falls through to
// the reason phrase.
QString reasonOf(const FunctionException &failure)
{
    const QJsonValue error = failure.details().toObject().value(u"error"_s);
    if (error.isString())
        return error.toString();
    if (error.isObject())
        return QString::fromUtf8(QJsonDocument(error.toObject()).toJson(QJsonDocument::Compact));
    if (error.isArray())
        return QString::fromUtf8(QJsonDocument(error.toArray()).toJson(QJsonDocument::Compact));
    if (error.isBool() || error.isDouble())
        return error.toVariant().toString();
    if (!failure.reasonPhrase().isEmpty())
        return failure.reasonPhrase();
    return u"errore sconosciuto"_s;
}

} // namespace

SupaBase::SupaBase(BackendClient &client)
    : m_client(client)
{ }

// Throws rather than returning an empty id, so no table request can be built with a filter on
// nobody. In watchPasswords and getUser, which are not coroutines, the exception leaves the call
// itself.
QString SupaBase::currentUserId() const
{
    const std::optional<AuthUser> user = m_client.auth().currentUser();
    if (!user)
        throw BackendException(u"Nessun utente autenticato"_s);
    return user->id;
}

// A failed audit line is only logged as a warning: the action it describes has usually been done
// already and must not look failed because of it. Callers therefore cannot tell whether the line
// was stored.
QCoro::Task<> SupaBase::_writeLog(QString description, int lines)
{
    try {
        const std::optional<AuthUser> user = m_client.auth().currentUser();
        // Without a session the uid is sent as null; unlike currentUserId, this does not throw.
        const QJsonObject line {
            {u"descrizione"_s, description}, {kUid, user ? QJsonValue(user->id) : QJsonValue(QJsonValue::Null)}};
        if (lines == 1) {
            co_await m_client.rest().insert(kLog, line);
        } else {
            // One request carries all the copies: with `lines` 3 the array holds the same object
            // three times.
            QJsonArray all;
            for (int i = 0; i < lines; ++i)
                all.append(line);
            co_await m_client.rest().insertMany(kLog, all);
        }
    } catch (const BackendException &error) {
        qCWarning(lcBackend).noquote() << u"Log non registrato: "_s + error.text();
    } catch (const std::exception &error) {
        qCWarning(lcBackend).noquote() << u"Log non registrato: "_s + QString::fromUtf8(error.what());
    }
}

// --- Account ---------------------------------------------------------------------------

QCoro::Task<> SupaBase::signInWithEmailPassword(QString email, QString password)
{
    // The sign-in has to come first: the audit line takes its uid from the session it opens, and a
    // refused sign-in throws before anything is written.
    co_await m_client.auth().signInWithPassword(email, password);
    co_await _writeLog(u"Nuovo accesso"_s);
}

QCoro::Task<AuthResponse> SupaBase::signUpNewUser(QString email, QString password, QString displayName)
{
    const QJsonObject metadata {{u"displayName"_s, displayName}};
    // The audit line waits for the confirmed session: before it no one may write one.
    co_return co_await m_client.auth().signUp(email, password, metadata);
}

QCoro::Task<AuthResponse> SupaBase::verifyValidOTPRegistration(QString email, QString code)
{
    AuthResponse response = co_await m_client.auth().verifyOtp(email, code, OtpType::Signup);
    // A reply without a session would leave the audit line without a user id, so none is written
    // then.
    if (response.session)
        co_await _writeLog(u"Nuova registrazione"_s);
    co_return response;
}

QCoro::Task<> SupaBase::sendEmailConfirmation(QString email)
{
    co_await m_client.auth().resend(email, ResendType::Signup);
}

QCoro::Task<> SupaBase::sendPasswordReset(QString email)
{
    co_await m_client.auth().resetPasswordForEmail(email);
}

QCoro::Task<AuthResponse> SupaBase::verifyValidOTP(QString email, QString code)
{
    // Recovery, not Signup: this code belongs to the mail asked for by sendPasswordReset.
    // resetPassword takes neither code nor address, so it needs the user to be signed in by then.
    co_return co_await m_client.auth().verifyOtp(email, code, OtpType::Recovery);
}

QCoro::Task<> SupaBase::resetPassword(QString newPassword)
{
    co_await m_client.auth().updateUser(newPassword, std::nullopt);
}

QCoro::Task<AuthUser> SupaBase::updateUsername(QString displayName)
{
    const QJsonObject metadata {{u"displayName"_s, displayName}};
    AuthUser user = co_await m_client.auth().updateUser(std::nullopt, metadata);
    // A copy in the preferences row, so the account's other devices hear of the rename on
    // its live stream. The rename itself is done: a backend without the column only
    // keeps the others from hearing at once.
    const QJsonObject copy {{u"nome"_s, displayName}};
    // Filters on the id in the reply to the rename, so the copy goes to the very account that was
    // renamed.
    const QList<EqFilter> mine = byUser(user.id);
    try {
        // No rows are asked back, so an account without a preferences row passes silently here.
        co_await m_client.rest().update(kPreferencies, copy, mine, false);
    } catch (const std::exception &error) {
        qCWarning(lcBackend).noquote() << u"Nome non copiato nelle preferenze: "_s + QString::fromUtf8(error.what());
    }
    co_await _writeLog(u"Modifica username"_s);
    co_return user;
}

QString SupaBase::displayName() const
{
    // Reads the session held by the client and sends no request. With nobody signed in it answers
    // a generic name instead of throwing, unlike currentUserId.
    const std::optional<AuthUser> user = m_client.auth().currentUser();
    return user ? displayNameFor(user->userMetadata, user->email) : u"Utente"_s;
}

QCoro::Task<> SupaBase::signOut()
{
    // Written before signing out, because afterwards there is no user whose id the line could
    // carry.
    co_await _writeLog(u"Log out"_s);
    co_await m_client.auth().signOut();
    EncryptionHelper::clearKeyCache();
}

QCoro::Task<> SupaBase::deleteAccount()
{
    // The text speaks of a request, so the line stays true if the deletion then fails. It cannot
    // be written later, as the session it needs is gone by then.
    co_await _writeLog(u"Richiesta eliminazione account"_s);
    FunctionResponse response;
    std::optional<QString> failure;
    try {
        response = co_await m_client.functions().invoke(u"delete-account"_s);
    } catch (const FunctionException &error) {
        // Only a failure reported by the function is turned into a readable sentence; a
        // NetworkException passes through as it is.
        failure = reasonOf(error);
    }
    if (failure)
        throw BackendException(u"Eliminazione non riuscita: "_s + *failure);
    // Anything but 200 counts as failure even if the call did not throw: a 204 ends in
    // "Eliminazione non riuscita (codice 204)." and the local session is kept.
    if (response.status != 200)
        throw BackendException(u"Eliminazione non riuscita (codice %1)."_s.arg(response.status));
    // The account and its sessions are gone on the server: only the local state is left.
    co_await m_client.auth().forgetSession();
    EncryptionHelper::clearKeyCache();
}

// --- Preferences -----------------------------------------------------------------------

QCoro::Task<> SupaBase::ensureUserPreferencies()
{
    const QString uid = currentUserId();
    // Only the row's existence matters, so one id is enough. The backend is asked directly, not
    // through preferencesRows: whether to create a row with a new salt must not be decided from
    // the device's copy, so a network failure throws.
    const QJsonArray rows = co_await m_client.rest().select(kPreferencies, u"id"_s, byUser(uid), 1);
    if (!rows.isEmpty())
        co_return;
    try {
        co_await registerUserPreferencies();
    } catch (const RestException &error) {
        // Another provisioning of this user won the race: its row (and salt) stands.
        if (error.code() != QLatin1String(kUniqueViolation))
            throw;
    }
}

// The salt is random on every call, so a second row would not fit keys derived with the first.
// This is a plain insert that never overwrites; ensureUserPreferencies relies on the backend
// refusing a duplicate. The salt is stored as Base64 text, the form getSalt decodes and
// storeVerifier compares.
QCoro::Task<> SupaBase::registerUserPreferencies()
{
    const QJsonObject row {{kUid, currentUserId()}, {u"color"_s, u"orange"_s}, {u"first"_s, true}, {u"dark"_s, true},
        {u"salt"_s, QString::fromLatin1(EncryptionHelper::generateSalt().toBase64())}};
    co_await m_client.rest().insert(kPreferencies, row);
}

QCoro::Task<QJsonArray> SupaBase::preferencesRows()
{
    const QString uid = currentUserId();
    std::optional<NetworkException> unreachable;
    try {
        // The whole row, so that the copy kept for offline use stays whole.
        const QJsonArray rows = co_await m_client.rest().select(kPreferencies, u"*"_s, byUser(uid), 1);
        // An empty answer is not kept, so it does not replace a preferences row already in the
        // device's copy.
        if (!rows.isEmpty())
            offline_reads::keepPreferences(m_client, uid, rows.first().toObject());
        co_return rows;
    } catch (const NetworkException &failure) {
        unreachable = failure;
    }
    // The result is dereferenced at once, so this counts on copyInstead to give a copy or throw;
    // the original failure is handed over for that.
    co_return offline_reads::preferencesOf(*offline_reads::copyInstead(m_client, uid, *unreachable));
}

// Narrows each row to a single member: {"color": "orange", "dark": true} with `column` "color"
// becomes {"color": "orange"}. The whole row is still fetched underneath, so each such read also
// renews the device's copy.
QCoro::Task<QJsonArray> SupaBase::preferencesColumn(QString column)
{
    const QJsonArray rows = co_await preferencesRows();
    QJsonArray values;
    for (const QJsonValue &row : rows)
        values.append(QJsonObject {{column, row.toObject().value(column)}});
    co_return values;
}

QCoro::Task<QJsonArray> SupaBase::vaultRows(QString columns)
{
    const QString uid = currentUserId();
    std::optional<NetworkException> unreachable;
    try {
        const QJsonArray rows = co_await m_client.rest().select(kPasswords, columns, byUser(uid));
        // Only whole rows may enter the device's copy; rows holding just a few columns would strip
        // the entries kept there of their other fields.
        if (columns == u"*"_s)
            offline_reads::keepRows(m_client, uid, rows);
        co_return rows;
    } catch (const NetworkException &failure) {
        unreachable = failure;
    }
    // The copy is not told about `columns`, so callers must pick their fields by name and not
    // expect to find only those.
    co_return offline_reads::rowsOf(*offline_reads::copyInstead(m_client, uid, *unreachable));
}

// An absent result means there is no row, while a null or undefined value means the row exists
// without that value; getSalt and getVerifier treat both as none. Preferences take the route
// through preferencesRows, so their copy stays whole.
QCoro::Task<std::optional<QJsonValue>> SupaBase::firstValueOf(QString table, QString column)
{
    if (table == kPreferencies) {
        const QJsonArray rows = co_await preferencesRows();
        if (rows.isEmpty())
            co_return std::nullopt;
        co_return rows.first().toObject().value(column);
    }
    const QString uid = currentUserId();
    std::optional<NetworkException> unreachable;
    try {
        const QJsonArray rows = co_await m_client.rest().select(table, column, byUser(uid), 1);
        if (rows.isEmpty())
            co_return std::nullopt;
        co_return rows.first().toObject().value(column);
    } catch (const NetworkException &failure) {
        // The device's copy is used here for preferences and vault rows only, so for another table
        // the network failure goes to the caller.
        if (table != kPasswords)
            throw;
        unreachable = failure;
    }
    const QJsonArray rows = offline_reads::rowsOf(*offline_reads::copyInstead(m_client, uid, *unreachable));
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return rows.first().toObject().value(column);
}

QCoro::Task<std::optional<QByteArray>> SupaBase::getSalt()
{
    const std::optional<QJsonValue> salt = co_await firstValueOf(kPreferencies, u"salt"_s);
    if (!salt || salt->isNull() || salt->isUndefined())
        co_return std::nullopt;
    // Without the abort option, Qt skips illegal characters and would return some other salt, from
    // which wrong keys would be derived.
    const auto decoded
        = QByteArray::fromBase64Encoding(salt->toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The type is tested too, because toString() on a number or object does not fail. A damaged
    // salt throws instead of counting as absent, so a caller cannot mistake the account for one
    // that has no salt yet.
    if (!salt->isString() || !decoded)
        throw BackendException(u"Salt non valido"_s);
    co_return *decoded;
}

QCoro::Task<std::optional<QString>> SupaBase::getVerifier()
{
    const std::optional<QJsonValue> verifier = co_await firstValueOf(kPreferencies, u"verifier"_s);
    if (!verifier || !verifier->isString())
        co_return std::nullopt;
    co_return verifier->toString();
}

QCoro::Task<bool> SupaBase::storeVerifier(QString verifier, QByteArray salt)
{
    const QString uid = currentUserId();
    const QJsonObject values {{u"verifier"_s, verifier}};
    // The conditions travel with the write, leaving no gap between checking and storing. If two
    // devices try with the same salt, the first finds `verifier` null and changes the row; the
    // second then matches nothing, gets an empty array and returns false.
    const QList<EqFilter> filters {
        {kUid, uid}, {u"salt"_s, QString::fromLatin1(salt.toBase64())}, EqFilter::isNull(u"verifier"_s)};
    const QJsonArray changed = co_await m_client.rest().update(kPreferencies, values, filters, true);
    co_return !changed.isEmpty();
}

QCoro::Task<QJsonArray> SupaBase::getColor()
{
    co_return co_await preferencesColumn(u"color"_s);
}

QCoro::Task<QJsonArray> SupaBase::getDarkMode()
{
    co_return co_await preferencesColumn(u"dark"_s);
}

QCoro::Task<QJsonArray> SupaBase::getFirstTime()
{
    co_return co_await preferencesColumn(u"first"_s);
}

QCoro::Task<> SupaBase::updateFirstTime()
{
    const QString uid = currentUserId();
    const QJsonObject values {{u"first"_s, false}};
    // Succeeds without a sign when no preferences row matches, since no rows are asked back;
    // updateTheme works the same way.
    co_await m_client.rest().update(kPreferencies, values, byUser(uid), false);
    co_await _writeLog(u"Primo accesso completato"_s);
}

QCoro::Task<> SupaBase::updateTheme(QString color, bool dark)
{
    const QString uid = currentUserId();
    const QJsonObject values {{u"color"_s, color}, {u"dark"_s, dark}};
    co_await m_client.rest().update(kPreferencies, values, byUser(uid), false);
    co_await _writeLog(u"Aggiornamento del tema"_s);
}

QCoro::Task<> SupaBase::logMasterPasswordChange()
{
    co_await _writeLog(u"Cambio master password"_s);
}

namespace {
// The user's rows of `table` from the backend, or from the device's copy when it does not
// answer; `fromBackend` says which.
QCoro::Task<QJsonArray> rowsOrCopy(BackendClient &client, QString table, QString uid, std::shared_ptr<bool> fromBackend)
{
    std::optional<NetworkException> unreachable;
    try {
        // The flag is set before the rows are returned, so the CopyKeeper sharing it can tell by
        // the time they are delivered whether they may be written to the device's copy.
        QJsonArray rows = co_await client.rest().select(table, u"*"_s, byUser(uid));
        *fromBackend = true;
        client.reachability().markReachable();
        co_return rows;
    } catch (const NetworkException &failure) {
        unreachable = failure;
    }
    *fromBackend = false;
    const std::shared_ptr<LocalVaultCopy> copy = offline_reads::copyInstead(client, uid, *unreachable);
    co_return table == kPasswords ? offline_reads::rowsOf(*copy) : offline_reads::preferencesOf(*copy);
}

// A live list of one user's rows of `table`, fetched through the table service, and the
// keeper that puts what the backend delivers (never what the copy answered) into the
// device's copy. While the backend does not answer, the copy's list is delivered instead
// and the stream fetches again on the next join, once the socket is back.
struct LiveList
{
    std::unique_ptr<LiveRows> rows;
    std::unique_ptr<LiveRows::Keeper> copy;
};

LiveList liveListOf(BackendClient &client, const QString &table, const QString &uid)
{
    // Numbers the channels so that two lists on one table get different names, such as passwords:1
    // and passwords:2. It counts across both tables and is never reset.
    static quint64 counter = 0;
    const QJsonObject binding {
        {u"event"_s, u"*"_s}, {u"schema"_s, u"public"_s}, {u"table"_s, table}, {u"filter"_s, u"uid=eq."_s + uid}};
    // Shared ownership, because the fetch coroutine writes the flag and the keeper reads it, and
    // either may outlive the other.
    auto fromBackend = std::make_shared<bool>(false);
    // The fetch is its own coroutine with its own copies: the stream (and this function
    // object with it) may go while a fetch is on its way.
    auto fetch = [&client, table, uid, fromBackend] { return rowsOrCopy(client, table, uid, fromBackend); };
    LiveList list;
    list.rows = std::make_unique<LiveRows>(
        client.realtime(), table + u':' + QString::number(++counter), binding, u"id"_s, std::move(fetch));
    // Without device copies there is no keeper: `copy` stays null, and the streams have to accept
    // that.
    if (client.localCopies().enabled()) {
        const auto kind
            = table == kPasswords ? offline_reads::CopyKeeper::Rows : offline_reads::CopyKeeper::Preferences;
        list.copy = std::make_unique<offline_reads::CopyKeeper>(client, uid, kind, fromBackend);
    }
    return list;
}
} // namespace

// Every call opens a stream of its own, owned by the caller, whereas watchPasswords hands out a
// shared one.
std::unique_ptr<UserStream> SupaBase::getUser()
{
    LiveList list = liveListOf(m_client, kPreferencies, currentUserId());
    return std::make_unique<UserStream>(std::move(list.rows), std::move(list.copy));
}

// --- Vault rows ------------------------------------------------------------------------

namespace {
// The user's rows as a live stream, the device's copy kept from it, and the changes still
// waiting in the outbox shown over whatever list comes, so an offline change never
// flickers away and back while the backend catches up.
std::shared_ptr<PasswordsStream> passwordsStreamOf(BackendClient &client, const QString &uid)
{
    LiveList list = liveListOf(client, kPasswords, uid);
    // The function given here runs on each list and looks the copy up anew, so a copy created
    // after the stream is still found. Without one the rows pass unchanged.
    auto stream = std::make_shared<PasswordsStream>(
        std::move(list.rows), std::move(list.copy), uid, [&client, uid](const QList<Passwords> &rows) {
            const std::shared_ptr<LocalVaultCopy> copy = client.localCopies().existing(uid);
            return copy ? copy->withOutbox(rows) : rows;
        });
    QObject::connect(
        &client.reachability(), &BackendReachability::outboxChanged, stream.get(), &PasswordsStream::showAgain);
    // The stream is the connection's context object, so Qt drops the connection when it is
    // destroyed and `raw` cannot be used after that. Capturing the shared pointer instead would
    // make the connection keep the stream alive. The uid test is needed because the signal belongs
    // to the client, not to one user.
    QObject::connect(&client.reachability(), &BackendReachability::rowStored, stream.get(),
        [raw = stream.get(), uid](const QJsonObject &row) {
            if (row.value(u"uid"_s).toString() == uid)
                raw->take(row);
        });
    return stream;
}
} // namespace

std::shared_ptr<PasswordsStream> SupaBase::watchPasswords()
{
    const QString uid = currentUserId();
    // The client keeps the stream as a plain QObject and the cast is unchecked, so nothing but a
    // PasswordsStream may be given to setSharedRows.
    if (std::shared_ptr<QObject> shared = m_client.sharedRows(uid))
        return std::static_pointer_cast<PasswordsStream>(shared);
    std::shared_ptr<PasswordsStream> stream = passwordsStreamOf(m_client, uid);
    m_client.setSharedRows(uid, stream);
    return stream;
}

// Includes the entries in the trash, and leaves the fields encrypted as stored; VaultImport::plan
// decrypts them itself. Asking for whole rows also renews the device's copy.
QCoro::Task<QList<Passwords>> SupaBase::allPasswords()
{
    const QJsonArray rows = co_await vaultRows(u"*"_s);
    co_return Passwords::listFromJson(rows);
}

QCoro::Task<qsizetype> SupaBase::countPasswords()
{
    const QString uid = currentUserId();
    const QList<EqFilter> outsideTrash {{kUid, uid}, EqFilter::isNull(u"eliminato"_s)};
    std::optional<NetworkException> unreachable;
    try {
        const QJsonArray rows = co_await m_client.rest().select(kPasswords, u"id"_s, outsideTrash);
        co_return rows.size();
    } catch (const NetworkException &failure) {
        unreachable = failure;
    }
    const QList<QJsonObject> rows = offline_reads::copyInstead(m_client, uid, *unreachable)->rows();
    // Repeats the backend's filter on the copy, where the member may also be missing: of three
    // rows with null, no member and a time, two are counted.
    co_return std::count_if(rows.begin(), rows.end(), [](const QJsonObject &row) {
        const QJsonValue eliminato = row.value(u"eliminato"_s);
        return eliminato.isNull() || eliminato.isUndefined();
    });
}

QCoro::Task<> SupaBase::insertPassword(Passwords entry, QString masterPassword, QByteArray salt)
{
    const QString uid = currentUserId();
    PendingChange change;
    change.kind = PendingChange::Add;
    // Any insert may end without an answer and so be queued: each carries its own id.
    if (m_client.localCopies().enabled() && entry.extras.origin.isEmpty())
        entry.extras.origin = QUuid::createUuid().toString(QUuid::WithoutBraces);
    change.ref = entry.extras.origin;
    change.values = encryptPassword(entry, masterPassword, salt).toJsonWithExtra();
    // Once earlier changes wait, this one must not overtake them, so it is not even tried
    // directly.
    if (queuedOffline(uid, change))
        co_return;
    // The uid goes only into the row sent now; the queued change carries none, since the queue is
    // given the uid separately.
    QJsonObject row = change.values;
    row.insert(kUid, uid);
    std::optional<NetworkException> unreachable;
    try {
        co_await m_client.rest().insert(kPasswords, row);
    } catch (const NetworkException &failure) {
        unreachable = failure;
    }
    if (unreachable) {
        // After a timeout it is unknown whether the backend stored the row, so the change
        // remembers that it may have arrived. Other network failures leave it unmarked.
        change.sent = unreachable->timedOut();
        // If the change cannot be queued, the original failure reaches the caller, who would
        // otherwise believe the entry saved. When it is queued, no audit line is written here.
        if (!offline_writes::queue(m_client, uid, change))
            throw *unreachable;
        co_return;
    }
    co_await _writeLog(u"Inserimento nuova password"_s);
}

bool SupaBase::queuedOffline(const QString &uid, const PendingChange &change)
{
    // Behind changes already waiting, or for an entry the backend has not stored yet.
    const bool behind = offline_writes::waiting(m_client, uid) || (change.entry && *change.entry < 0);
    // False means either that nothing had to wait or that the queue did not take the change; the
    // callers then send it directly. An entry with id -3, for example, always tries the queue
    // first.
    return behind && offline_writes::queue(m_client, uid, change);
}

QCoro::Task<> SupaBase::insertEncryptedPasswords(QList<Passwords> rows)
{
    if (rows.isEmpty())
        co_return;
    const QString uid = currentUserId();
    QJsonArray body;
    for (const Passwords &entry : rows) {
        QJsonObject row = entry.toJsonWithExtra();
        row.insert(kUid, uid);
        body.append(row);
    }
    // This is not queued offline: a failure reaches the caller before any audit line is written.
    // VaultImport relies on that to count only batches that were stored.
    co_await m_client.rest().insertMany(kPasswords, body);
    co_await _writeLog(u"Inserimento nuova password"_s, int(rows.size()));
}

QCoro::Task<> SupaBase::updatePassword(Passwords stored, Passwords edited, QString masterPassword, QByteArray salt)
{
    const qint64 id = requireId(stored);
    const QString uid = currentUserId();
    PendingChange change;
    change.kind = PendingChange::Edit;
    change.entry = id;
    // Taken before the request, so that it shows the row the edit started from and not one that
    // arrived while waiting.
    change.base = offline_writes::shownRow(m_client, uid, id);
    change.values = encryptPassword(edited, masterPassword, salt).toJsonWithExtra();
    if (queuedOffline(uid, change))
        co_return;
    std::optional<NetworkException> unreachable;
    QJsonArray changed;
    try {
        changed = co_await m_client.rest().update(kPasswords, change.values, byRow(id, uid), true);
    } catch (const NetworkException &failure) {
        unreachable = failure;
    }
    if (unreachable) {
        change.sent = unreachable->timedOut();
        // An edit is only queued together with the row it was based on; if that row is not known,
        // the network failure is thrown instead.
        if (change.base.isEmpty() || !offline_writes::queue(m_client, uid, change))
            throw *unreachable;
        co_return;
    }
    // The changed rows were asked back for this test: an update that matches nothing is no error
    // to the backend.
    if (changed.isEmpty())
        throw BackendException(u"Password non trovata o non modificabile."_s);
    co_await _writeLog(u"Aggiornamento password"_s);
}

QCoro::Task<> SupaBase::deletePassword(Passwords entry)
{
    const qint64 id = requireId(entry);
    const QString uid = currentUserId();
    // Deleting for ever has no queued form: without the network it fails, unlike moving to the
    // trash.
    const QJsonArray deleted = co_await m_client.rest().remove(kPasswords, byRow(id, uid), true);
    if (deleted.isEmpty())
        throw BackendException(u"Password non trovata o non eliminabile."_s);
    co_await _writeLog(u"Eliminazione password"_s);
}

QCoro::Task<> SupaBase::replaceEncryptedRow(qint64 id, Passwords entry)
{
    const QString uid = currentUserId();
    // A local: GCC 12 mishandles a conditional's temporary inside co_await.
    const QJsonObject values = entry.extra ? entry.toJsonWithExtra() : entry.toJson();
    // No rows are asked back, so an id that no longer exists passes as success, and no audit line
    // is written per row; logMasterPasswordChange covers a whole change.
    co_await m_client.rest().update(kPasswords, values, byRow(id, uid), false);
}

QCoro::Task<> SupaBase::setDeletionTime(Passwords entry, QJsonValue time, QString description, QString notFound)
{
    const qint64 id = requireId(entry);
    const QString uid = currentUserId();
    PendingChange change;
    // A null time both selects Restore and clears the column in the direct request. For Restore,
    // `when` is empty, so `kind` is what tells the two apart.
    change.kind = time.isNull() ? PendingChange::Restore : PendingChange::Trash;
    change.entry = id;
    change.when = time.toString();
    if (queuedOffline(uid, change))
        co_return;
    QJsonObject values;
    values.insert(u"eliminato"_s, time);
    std::optional<NetworkException> unreachable;
    QJsonArray changed;
    try {
        changed = co_await m_client.rest().update(kPasswords, values, byRow(id, uid), true);
    } catch (const NetworkException &failure) {
        unreachable = failure;
    }
    if (unreachable) {
        if (!offline_writes::queue(m_client, uid, change))
            throw *unreachable;
        co_return;
    }
    if (changed.isEmpty())
        throw BackendException(notFound);
    co_await _writeLog(description);
}

QCoro::Task<> SupaBase::moveToTrash(Passwords entry, QDateTime when)
{
    co_await setDeletionTime(std::move(entry), trash::stamp(when), u"Password spostata nel cestino"_s,
        u"Password non trovata o non eliminabile."_s);
}

QCoro::Task<> SupaBase::restoreFromTrash(Passwords entry)
{
    // The JSON null stands for "no deletion time" and makes setDeletionTime restore the entry.
    co_await setDeletionTime(std::move(entry), QJsonValue::Null, u"Password ripristinata dal cestino"_s,
        u"Password non trovata o non modificabile."_s);
}

QCoro::Task<> SupaBase::emptyTrash()
{
    const QString uid = currentUserId();
    const QList<EqFilter> trashed = inTrashOf(uid);
    // Deletes by condition and not by a list of ids, so entries another device has just moved to
    // the trash go too. The deleted rows are asked back only to avoid an audit line for an empty
    // trash.
    const QJsonArray deleted = co_await m_client.rest().remove(kPasswords, trashed, true);
    if (!deleted.isEmpty())
        co_await _writeLog(u"Cestino svuotato"_s);
}

QCoro::Task<int> SupaBase::purgeTrash(QDateTime now)
{
    const QString uid = currentUserId();
    // Only the plain columns: no key is needed to tell what is due.
    const QList<EqFilter> trashed = inTrashOf(uid);
    const QJsonArray rows = co_await m_client.rest().select(kPasswords, u"id,eliminato"_s, trashed);
    QStringList due;
    for (const QJsonValue &row : rows) {
        Passwords entry;
        entry.id = RowFields::optionalInteger(row.toObject(), QLatin1StringView("id"));
        entry.eliminato = RowFields::optionalText(row.toObject(), QLatin1StringView("eliminato"));
        // Rows without an id or whose time is not over yet are left out; `now` comes from the
        // caller, so one moment applies to all rows.
        if (entry.id && trash::purgeDue(entry, now))
            due.append(QString::number(*entry.id));
    }
    // Stops here because the filter below would otherwise be an empty list, "()".
    if (due.isEmpty())
        co_return 0;
    // With ids 4 and 9 due, the filter reads `in` with the value (4,9), so a single request
    // deletes both.
    const QList<EqFilter> expired {{kUid, uid}, {u"id"_s, u'(' + due.join(u',') + u')', u"in"_s}};
    const QJsonArray deleted = co_await m_client.rest().remove(kPasswords, expired, true);
    if (!deleted.isEmpty())
        co_await _writeLog(u"Pulizia automatica del cestino"_s);
    // Counts what was really deleted: if three were due but another device had removed one, the
    // answer is 2.
    co_return int(deleted.size());
}

QCoro::Task<std::optional<QString>> SupaBase::anyEncryptedField()
{
    // Any one row will do as a sample of encrypted text. An empty vault gives none, so the caller
    // has nothing to test a key against.
    const std::optional<QJsonValue> provider = co_await firstValueOf(kPasswords, u"provider"_s);
    if (!provider || !provider->isString())
        co_return std::nullopt;
    co_return provider->toString();
}

QCoro::Task<bool> SupaBase::hasLegacyRecords()
{
    // Asks for one column only, which also keeps this check from rewriting the device's copy. The
    // search ends at the first row whose `provider` needs new encryption; rows where it is no text
    // are passed over.
    const QJsonArray rows = co_await vaultRows(u"provider"_s);
    co_return std::any_of(rows.begin(), rows.end(), [](const QJsonValue &row) {
        const QJsonValue provider = row.toObject().value(u"provider"_s);
        return provider.isString() && EncryptionHelper::needsReEncryption(provider.toString());
    });
}
