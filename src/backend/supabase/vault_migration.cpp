/*
 * Brings vault rows to the current cipher form, one row at a time. VaultMigration::run reads all
 * rows, passes over those rowNeedsMigration finds current, and sends the others through
 * reencryptRow to the backend. Each row has its own try block, so a failure is recorded and the
 * loop goes on with the next row.
 */
#include "backend/supabase/vault_migration.h"

#include "backend/client/backend_exceptions.h"
#include "core/crypto/encryption_helper.h"
#include "core/errors/failure_info.h"
#include "core/logging/log_categories.h"

#include <array>
#include <stdexcept>

namespace {
// The encrypted fields, in the order they are rewritten.
constexpr std::array<QString Passwords::*, 5> encryptedFields
    = {&Passwords::provider, &Passwords::username, &Passwords::password, &Passwords::notes, &Passwords::category};
} // namespace

QString MigrationReport::toString() const
{
    return QStringLiteral("MigrationReport(total: %1, migrated: %2, alreadyCurrent: %3, failures: %4)")
        .arg(total)
        .arg(migrated)
        .arg(alreadyCurrent)
        .arg(failures.size());
}

VaultMigration::VaultMigration(SupaBase supaBase)
    : m_supaBase(std::move(supaBase))
{ }

// One outdated field is enough: a row where only the notes are old counts as pending, and
// reencryptRow then rewrites all five. Only the form of the stored text is examined, so neither
// this nor pendingCount needs the master password.
bool VaultMigration::rowNeedsMigration(const Passwords &row)
{
    return std::any_of(encryptedFields.begin(), encryptedFields.end(),
        [&row](QString Passwords::*field) { return EncryptionHelper::needsReEncryption(row.*field); });
}

Passwords VaultMigration::reencryptRow(const Passwords &row, const QString &masterPassword, const QByteArray &salt)
{
    // The fields are replaced in a copy, so a throw at the third one leaves the caller's row
    // intact and no half-rewritten row is returned.
    Passwords rewritten = row;
    for (QString Passwords::*member : encryptedFields) {
        QString &field = rewritten.*member;
        const QString plain = EncryptionHelper::decryptData(field, masterPassword, salt);
        const QString fresh = EncryptionHelper::encryptData(plain, masterPassword, salt);
        if (EncryptionHelper::decryptData(fresh, masterPassword, salt) != plain)
            throw std::logic_error("verifica fallita dopo la ricifratura");
        field = fresh;
    }
    return rewritten;
}

QCoro::Task<int> VaultMigration::pendingCount()
{
    const QList<Passwords> rows = co_await m_supaBase.allPasswords();
    co_return int(std::count_if(rows.begin(), rows.end(), &VaultMigration::rowNeedsMigration));
}

QCoro::Task<MigrationReport> VaultMigration::run(
    QString masterPassword, std::function<void(int done, int total)> onProgress, QByteArray salt)
{
    const QList<Passwords> rows = co_await m_supaBase.allPasswords();
    MigrationReport report;
    report.total = int(rows.size());
    for (int index = 0; index < rows.size(); ++index) {
        const Passwords &row = rows[index];
        try {
            // The id is what the update is addressed by. A row without one is only logged below,
            // since failures is keyed by id.
            if (!row.id)
                throw std::logic_error("record senza id");
            if (!rowNeedsMigration(row)) {
                ++report.alreadyCurrent;
            } else {
                // reencryptRow runs while the arguments are built, so if it throws no request is
                // sent. The count rises only once the update has returned.
                co_await m_supaBase.replaceEncryptedRow(*row.id, reencryptRow(row, masterPassword, salt));
                ++report.migrated;
            }
        } catch (...) {
            const QString error = failureInfoOf(std::current_exception()).text;
            if (row.id)
                report.failures.insert(*row.id, error);
            qCDebug(lcVault).noquote() << QStringLiteral("[Velandra] Migrazione fallita per il record %1: %2")
                                              .arg(row.id ? QString::number(*row.id) : QStringLiteral("senza id"),
                                                  error);
        }
        // Outside the try block, so failed rows advance the progress too. The function must not be
        // empty, as calling an empty std::function throws.
        onProgress(index + 1, report.total);
    }
    qCDebug(lcVault).noquote() << QStringLiteral("[Velandra] ") + report.toString();
    co_return report;
}
