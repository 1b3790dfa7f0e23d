#include "backend/supabase/master_password_check.h"

#include "backend/supabase/supa_base.h"
#include "core/crypto/crypto_exceptions.h"
#include "core/crypto/encryption_helper.h"
#include "core/crypto/field_text.h"
#include "core/crypto/master_password_verifier.h"
#include "core/generator/guessability.h"
#include "core/generator/password_strength.h"
#include "core/generator/string_validators.h"
#include "core/logging/log_categories.h"

#include <QCoroFuture>

bool meetsMasterPasswordRule(const QString &password)
{
    return StringValidators::meetsPasswordRequirement(password, ClassFlags::all()) && isStrongEnough(isStrong(password))
        && guessability::guessableReason(password).isEmpty();
}

namespace {

using Refusal = std::optional<MasterPasswordRefusal>;

QCoro::Task<void> warmFor(const QString &field, const QString &password, const QByteArray &salt)
{
    if (const std::optional<int> iterations = EncryptionHelper::iterationsOf(field)) {
        QFuture<void> warming = EncryptionHelper::warmUpKeys(password, salt, *iterations);
        co_await warming;
    }
}

// `check` throws as decrypting does; the keys for `field` are warmed first.
template<typename Check>
QCoro::Task<Refusal> checkAgainst(QString field, QString password, QByteArray salt, Check check)
{
    co_await warmFor(field, password, salt);
    try {
        check(field, password, salt);
    } catch (const WrongMasterPasswordException &) {
        co_return MasterPasswordRefusal {
            MasterPasswordRefusal::Wrong, QStringLiteral("Master password errata. Riprova.")};
    } catch (const InvalidCiphertextException &) {
        co_return MasterPasswordRefusal {MasterPasswordRefusal::DamagedRecord,
            QStringLiteral("Il record salvato nel database risulta danneggiato e non può essere verificato.")};
    }
    co_return std::nullopt;
}

QCoro::Task<Refusal> checkAgainstVerifier(QString verifier, QString password, QByteArray salt)
{
    return checkAgainst(std::move(verifier), std::move(password), std::move(salt), &MasterPasswordVerifier::check);
}

// Decrypting the stored field is the check; its plain text is not used.
QCoro::Task<Refusal> checkAgainstField(QString field, QString password, QByteArray salt)
{
    return checkAgainst(std::move(field), std::move(password), std::move(salt),
        [](const QString &text, const QString &key, const QByteArray &keySalt) {
            EncryptionHelper::decryptData(text, key, keySalt);
        });
}

// Records the check value of a password just accepted. False when another device recorded
// one first; the password must then pass that one.
QCoro::Task<bool> recordVerifier(SupaBase &supaBase, QString password, QByteArray salt)
{
    QFuture<void> warming = EncryptionHelper::warmUpKeys(password, salt, FieldFormat::currentIterations);
    co_await warming;
    co_return co_await supaBase.storeVerifier(MasterPasswordVerifier::make(password, salt), salt);
}

// No check value yet: the stored field, or the rule for a vault with nothing in it.
QCoro::Task<Refusal> acceptWithoutVerifier(SupaBase &supaBase, QString password, QByteArray salt)
{
    const std::optional<QString> field = co_await supaBase.anyEncryptedField();
    if (!field) {
        if (!meetsMasterPasswordRule(password)) {
            co_return MasterPasswordRefusal {MasterPasswordRefusal::BelowRule,
                QStringLiteral("Scegli una password che rispetti tutti i requisiti.")};
        }
    } else if (Refusal refused = co_await checkAgainstField(*field, password, salt)) {
        co_return refused;
    }
    bool recorded = false;
    try {
        recorded = co_await recordVerifier(supaBase, password, salt);
    } catch (const std::exception &error) {
        // A vault with entries is checked against them next time too; an empty one has
        // nothing else to remember its password by, so its creation fails with the write.
        if (!field)
            throw;
        qCDebug(lcBackend).noquote() << QStringLiteral("Valore di controllo della master password non salvato: ")
                + QString::fromUtf8(error.what());
        co_return std::nullopt;
    }
    if (!recorded) {
        if (const std::optional<QString> verifier = co_await supaBase.getVerifier())
            co_return co_await checkAgainstVerifier(*verifier, password, salt);
    }
    co_return std::nullopt;
}

} // namespace

QCoro::Task<std::optional<MasterPasswordRefusal>> checkMasterPassword(
    SupaBase &supaBase, QString password, QByteArray salt)
{
    if (const std::optional<QString> verifier = co_await supaBase.getVerifier())
        co_return co_await checkAgainstVerifier(*verifier, std::move(password), std::move(salt));
    co_return co_await acceptWithoutVerifier(supaBase, std::move(password), std::move(salt));
}
