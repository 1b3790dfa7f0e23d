#pragma once

#include "backend/client/auth_session.h"
#include "backend/supabase/record_streams.h"
#include "core/vault/passwords.h"

#include <QCoroTask>
#include <QJsonArray>

#include <memory>
#include <optional>

class BackendClient;

// Every call the application makes to the backend: account, preferences, vault rows and
// the audit log. Stateless over the client it is given: create one where needed.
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
    std::unique_ptr<UserStream> getUser();

    // Vault rows
    std::unique_ptr<PasswordsStream> watchPasswords();
    QCoro::Task<QList<Passwords>> allPasswords();
    QCoro::Task<> insertPassword(Passwords entry, QString masterPassword, QByteArray salt);
    // Rows already encrypted (encryptPasswords) in one request, all stored or none; then
    // one audit line per row, as adding each by hand writes, in one request too.
    QCoro::Task<> insertEncryptedPasswords(QList<Passwords> rows);
    QCoro::Task<> updatePassword(Passwords stored, Passwords edited, QString masterPassword, QByteArray salt);
    QCoro::Task<> deletePassword(Passwords entry);
    QCoro::Task<> replaceEncryptedRow(qint64 id, Passwords entry);
    QCoro::Task<std::optional<QString>> anyEncryptedField();
    QCoro::Task<bool> hasLegacyRecords();

private:
    // `lines` copies of the line (an import writes one per entry it stored).
    QCoro::Task<> _writeLog(QString description, int lines = 1);
    // The column's value in the user's first row of the table; none when there is no row.
    QCoro::Task<std::optional<QJsonValue>> firstValueOf(QString table, QString column);
    QString currentUserId() const;

    BackendClient &m_client;
};
