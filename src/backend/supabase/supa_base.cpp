#include "backend/supabase/supa_base.h"

#include "backend/client/backend_client.h"
#include "backend/client/backend_exceptions.h"
#include "backend/client/live_rows.h"
#include "core/accounts/display_name.h"
#include "core/crypto/encryption_helper.h"
#include "core/logging/log_categories.h"
#include "core/vault/encrypt_passwords.h"
#include "core/vault/row_fields.h"
#include "core/vault/trash.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

const QString kPasswords = u"passwords"_s;
const QString kPreferencies = u"preferencies"_s;
const QString kLog = u"log"_s;
const QString kUid = u"uid"_s;
constexpr auto kUniqueViolation = "23505";

QList<EqFilter> byUser(const QString &uid)
{
    return {{kUid, uid}};
}

QList<EqFilter> byRow(qint64 id, const QString &uid)
{
    return {{u"id"_s, QString::number(id)}, {kUid, uid}};
}

// The user's rows that are in the trash.
QList<EqFilter> inTrashOf(const QString &uid)
{
    return {{kUid, uid}, {u"eliminato"_s, u"null"_s, u"not.is"_s}};
}

qint64 requireId(const Passwords &entry)
{
    if (!entry.id)
        throw std::invalid_argument("entry without id");
    return *entry.id;
}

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

QString SupaBase::currentUserId() const
{
    const std::optional<AuthUser> user = m_client.auth().currentUser();
    if (!user)
        throw BackendException(u"Nessun utente autenticato"_s);
    return user->id;
}

QCoro::Task<> SupaBase::_writeLog(QString description, int lines)
{
    try {
        const std::optional<AuthUser> user = m_client.auth().currentUser();
        const QJsonObject line {
            {u"descrizione"_s, description}, {kUid, user ? QJsonValue(user->id) : QJsonValue(QJsonValue::Null)}};
        if (lines == 1) {
            co_await m_client.rest().insert(kLog, line);
        } else {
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
    const QList<EqFilter> mine = byUser(user.id);
    try {
        co_await m_client.rest().update(kPreferencies, copy, mine, false);
    } catch (const std::exception &error) {
        qCWarning(lcBackend).noquote() << u"Nome non copiato nelle preferenze: "_s + QString::fromUtf8(error.what());
    }
    co_await _writeLog(u"Modifica username"_s);
    co_return user;
}

QString SupaBase::displayName() const
{
    const std::optional<AuthUser> user = m_client.auth().currentUser();
    return user ? displayNameFor(user->userMetadata, user->email) : u"Utente"_s;
}

QCoro::Task<> SupaBase::signOut()
{
    co_await _writeLog(u"Log out"_s);
    co_await m_client.auth().signOut();
    EncryptionHelper::clearKeyCache();
}

QCoro::Task<> SupaBase::deleteAccount()
{
    co_await _writeLog(u"Richiesta eliminazione account"_s);
    FunctionResponse response;
    std::optional<QString> failure;
    try {
        response = co_await m_client.functions().invoke(u"delete-account"_s);
    } catch (const FunctionException &error) {
        failure = reasonOf(error);
    }
    if (failure)
        throw BackendException(u"Eliminazione non riuscita: "_s + *failure);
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

QCoro::Task<> SupaBase::registerUserPreferencies()
{
    const QJsonObject row {{kUid, currentUserId()}, {u"color"_s, u"orange"_s}, {u"first"_s, true}, {u"dark"_s, true},
        {u"salt"_s, QString::fromLatin1(EncryptionHelper::generateSalt().toBase64())}};
    co_await m_client.rest().insert(kPreferencies, row);
}

QCoro::Task<std::optional<QJsonValue>> SupaBase::firstValueOf(QString table, QString column)
{
    const QString uid = currentUserId();
    const QJsonArray rows = co_await m_client.rest().select(table, column, byUser(uid), 1);
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return rows.first().toObject().value(column);
}

QCoro::Task<std::optional<QByteArray>> SupaBase::getSalt()
{
    const std::optional<QJsonValue> salt = co_await firstValueOf(kPreferencies, u"salt"_s);
    if (!salt || salt->isNull() || salt->isUndefined())
        co_return std::nullopt;
    const auto decoded
        = QByteArray::fromBase64Encoding(salt->toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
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
    const QList<EqFilter> filters {
        {kUid, uid}, {u"salt"_s, QString::fromLatin1(salt.toBase64())}, EqFilter::isNull(u"verifier"_s)};
    const QJsonArray changed = co_await m_client.rest().update(kPreferencies, values, filters, true);
    co_return !changed.isEmpty();
}

QCoro::Task<QJsonArray> SupaBase::getColor()
{
    const QString uid = currentUserId();
    co_return co_await m_client.rest().select(kPreferencies, u"color"_s, byUser(uid));
}

QCoro::Task<QJsonArray> SupaBase::getDarkMode()
{
    const QString uid = currentUserId();
    co_return co_await m_client.rest().select(kPreferencies, u"dark"_s, byUser(uid));
}

QCoro::Task<QJsonArray> SupaBase::getFirstTime()
{
    const QString uid = currentUserId();
    co_return co_await m_client.rest().select(kPreferencies, u"first"_s, byUser(uid));
}

QCoro::Task<> SupaBase::updateFirstTime()
{
    const QString uid = currentUserId();
    const QJsonObject values {{u"first"_s, false}};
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
// One live list of a table's rows of one user, fetched through the table service.
std::unique_ptr<LiveRows> liveRowsOf(BackendClient &client, const QString &table, const QString &uid)
{
    static quint64 counter = 0;
    const QJsonObject binding {
        {u"event"_s, u"*"_s}, {u"schema"_s, u"public"_s}, {u"table"_s, table}, {u"filter"_s, u"uid=eq."_s + uid}};
    RestClient &rest = client.rest();
    return std::make_unique<LiveRows>(client.realtime(), table + u':' + QString::number(++counter), binding, u"id"_s,
        [&rest, table, uid] { return rest.select(table, u"*"_s, byUser(uid)); });
}
} // namespace

std::unique_ptr<UserStream> SupaBase::getUser()
{
    return std::make_unique<UserStream>(liveRowsOf(m_client, kPreferencies, currentUserId()));
}

// --- Vault rows ------------------------------------------------------------------------

std::unique_ptr<PasswordsStream> SupaBase::watchPasswords()
{
    return std::make_unique<PasswordsStream>(liveRowsOf(m_client, kPasswords, currentUserId()));
}

QCoro::Task<QList<Passwords>> SupaBase::allPasswords()
{
    const QString uid = currentUserId();
    const QJsonArray rows = co_await m_client.rest().select(kPasswords, u"*"_s, byUser(uid));
    co_return Passwords::listFromJson(rows);
}

QCoro::Task<qsizetype> SupaBase::countPasswords()
{
    const QString uid = currentUserId();
    const QList<EqFilter> outsideTrash {{kUid, uid}, EqFilter::isNull(u"eliminato"_s)};
    const QJsonArray rows = co_await m_client.rest().select(kPasswords, u"id"_s, outsideTrash);
    co_return rows.size();
}

QCoro::Task<> SupaBase::insertPassword(Passwords entry, QString masterPassword, QByteArray salt)
{
    const QString uid = currentUserId();
    QJsonObject row = encryptPassword(entry, masterPassword, salt).toJsonWithExtra();
    row.insert(kUid, uid);
    co_await m_client.rest().insert(kPasswords, row);
    co_await _writeLog(u"Inserimento nuova password"_s);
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
    co_await m_client.rest().insertMany(kPasswords, body);
    co_await _writeLog(u"Inserimento nuova password"_s, int(rows.size()));
}

QCoro::Task<> SupaBase::updatePassword(Passwords stored, Passwords edited, QString masterPassword, QByteArray salt)
{
    const qint64 id = requireId(stored);
    const QString uid = currentUserId();
    const QJsonObject values = encryptPassword(edited, masterPassword, salt).toJsonWithExtra();
    const QJsonArray changed = co_await m_client.rest().update(kPasswords, values, byRow(id, uid), true);
    if (changed.isEmpty())
        throw BackendException(u"Password non trovata o non modificabile."_s);
    co_await _writeLog(u"Aggiornamento password"_s);
}

QCoro::Task<> SupaBase::deletePassword(Passwords entry)
{
    const qint64 id = requireId(entry);
    const QString uid = currentUserId();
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
    co_await m_client.rest().update(kPasswords, values, byRow(id, uid), false);
}

QCoro::Task<> SupaBase::setDeletionTime(Passwords entry, QJsonValue time, QString description, QString notFound)
{
    const qint64 id = requireId(entry);
    const QString uid = currentUserId();
    QJsonObject values;
    values.insert(u"eliminato"_s, time);
    const QJsonArray changed = co_await m_client.rest().update(kPasswords, values, byRow(id, uid), true);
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
    co_await setDeletionTime(std::move(entry), QJsonValue::Null, u"Password ripristinata dal cestino"_s,
        u"Password non trovata o non modificabile."_s);
}

QCoro::Task<> SupaBase::emptyTrash()
{
    const QString uid = currentUserId();
    const QList<EqFilter> trashed = inTrashOf(uid);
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
        if (entry.id && trash::purgeDue(entry, now))
            due.append(QString::number(*entry.id));
    }
    if (due.isEmpty())
        co_return 0;
    const QList<EqFilter> expired {{kUid, uid}, {u"id"_s, u'(' + due.join(u',') + u')', u"in"_s}};
    const QJsonArray deleted = co_await m_client.rest().remove(kPasswords, expired, true);
    if (!deleted.isEmpty())
        co_await _writeLog(u"Pulizia automatica del cestino"_s);
    co_return int(deleted.size());
}

QCoro::Task<std::optional<QString>> SupaBase::anyEncryptedField()
{
    const std::optional<QJsonValue> provider = co_await firstValueOf(kPasswords, u"provider"_s);
    if (!provider || !provider->isString())
        co_return std::nullopt;
    co_return provider->toString();
}

QCoro::Task<bool> SupaBase::hasLegacyRecords()
{
    const QString uid = currentUserId();
    const QJsonArray rows = co_await m_client.rest().select(kPasswords, u"provider"_s, byUser(uid));
    co_return std::any_of(rows.begin(), rows.end(), [](const QJsonValue &row) {
        const QJsonValue provider = row.toObject().value(u"provider"_s);
        return provider.isString() && EncryptionHelper::needsReEncryption(provider.toString());
    });
}
