#pragma once

#include "backend/client/auth_session.h"
#include "backend/offline/pending_change.h"
#include "backend/supabase/record_streams.h"
#include "core/vault/passwords.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonArray>

#include <memory>
#include <optional>

class BackendClient;

// Every call the application makes to the backend: account, preferences, vault rows and
// the audit log. Stateless over the client it is given: create one where needed.
// With a device copy kept (BackendClient::localCopies), the reads answer from it while the
// backend does not answer, and adding, editing, trashing and restoring an entry queue the
// change in it (sent later by outbox_sender.h) instead of failing.
// Every table request is filtered on the signed-in user's id (`uid`); failures of the
// backend pass through unchanged ("Exception: {message}").
class SupaBase
{
public:
    explicit SupaBase(BackendClient &client);

    // Account
    QCoro::Task<> signInWithEmailPassword(QString email, QString password);
    QCoro::Task<AuthResponse> signUpNewUser(QString email, QString password, QString displayName);
    QCoro::Task<AuthResponse> verifyValidOTPRegistration(QString email, QString code);
    // Sent as type "signup": the auth service refuses "email" for a resend.
    QCoro::Task<> sendEmailConfirmation(QString email);
    QCoro::Task<> sendPasswordReset(QString email);
    QCoro::Task<AuthResponse> verifyValidOTP(QString email, QString code);
    QCoro::Task<> resetPassword(QString newPassword);
    QCoro::Task<AuthUser> updateUsername(QString displayName);
    QString displayName() const;
    QCoro::Task<> signOut();
    QCoro::Task<> deleteAccount();

    // Preferences
    QCoro::Task<> ensureUserPreferencies();
    QCoro::Task<> registerUserPreferencies();
    QCoro::Task<std::optional<QByteArray>> getSalt();
    // The master password's check value stored beside the salt; none when the account has
    // none yet (created before check values existed, or no master password chosen yet).
    QCoro::Task<std::optional<QString>> getVerifier();
    // Stores the check value made with `salt`, only where the row has none and still holds
    // that salt: true when stored, false when another device stored one first.
    QCoro::Task<bool> storeVerifier(QString verifier, QByteArray salt);
    QCoro::Task<QJsonArray> getColor();
    QCoro::Task<QJsonArray> getDarkMode();
    QCoro::Task<QJsonArray> getFirstTime();
    QCoro::Task<> updateFirstTime();
    QCoro::Task<> updateTheme(QString color, bool dark);
    // The audit line of a completed change of the master password.
    QCoro::Task<> logMasterPasswordChange();
    std::unique_ptr<UserStream> getUser();

    // Vault rows
    // The current user's rows, live: one stream shared by every holder, so a new holder may
    // find it delivered already (PasswordsStream::hasDelivered, rows).
    std::shared_ptr<PasswordsStream> watchPasswords();
    QCoro::Task<QList<Passwords>> allPasswords();
    // How many entries the vault holds outside the trash, without fetching their fields.
    QCoro::Task<qsizetype> countPasswords();
    QCoro::Task<> insertPassword(Passwords entry, QString masterPassword, QByteArray salt);
    // Rows already encrypted (encryptPasswords) in one request, all stored or none; then
    // one audit line per row, as adding each by hand writes, in one request too.
    QCoro::Task<> insertEncryptedPasswords(QList<Passwords> rows);
    // The edited entry's five fields and extra document replace the stored ones (keeping
    // a replaced password in the history is the caller's: password_history.h).
    QCoro::Task<> updatePassword(Passwords stored, Passwords edited, QString masterPassword, QByteArray salt);
    // Deletes the row for ever (from the trash, or by a client without one).
    QCoro::Task<> deletePassword(Passwords entry);
    // The five fields of an entry already encrypted; its `extra` too when it has one (a
    // re-encryption under new keys), otherwise the stored document stays as it is.
    QCoro::Task<> replaceEncryptedRow(qint64 id, Passwords entry);

    // The trash: moving sets the row's deletion time `when` (failing like deletePassword
    // when the row is gone), restoring clears it (failing like updatePassword). Emptying deletes every row in the
    // trash. Purging deletes those whose time in the trash is over at `now` and says how many.
    QCoro::Task<> moveToTrash(Passwords entry, QDateTime when);
    QCoro::Task<> restoreFromTrash(Passwords entry);
    QCoro::Task<> emptyTrash();
    QCoro::Task<int> purgeTrash(QDateTime now);
    QCoro::Task<std::optional<QString>> anyEncryptedField();
    QCoro::Task<bool> hasLegacyRecords();

private:
    // `lines` copies of the line (an import writes one per entry it stored).
    QCoro::Task<> _writeLog(QString description, int lines = 1);
    // The column's value in the user's first row of the table; none when there is no row.
    QCoro::Task<std::optional<QJsonValue>> firstValueOf(QString table, QString column);
    // The user's preferences row (none or one), or the vault's rows with `columns`: from
    // the backend, kept in the device's copy, or from that copy when the backend does not
    // answer (offline_reads.h).
    QCoro::Task<QJsonArray> preferencesRows();
    QCoro::Task<QJsonArray> preferencesColumn(QString column);
    QCoro::Task<QJsonArray> vaultRows(QString columns);
    // Queues `change` when it must wait behind changes already queued; true when it did.
    bool queuedOffline(const QString &uid, const PendingChange &change);
    QString currentUserId() const;
    // Sets the row's deletion time (a text, or null) and writes the line on success; fails
    // with `notFound` when no row changed.
    QCoro::Task<> setDeletionTime(Passwords entry, QJsonValue time, QString description, QString notFound);

    BackendClient &m_client;
};
