/*
 * Imports entries in two steps: `plan` compares the incoming ones with the decrypted vault, and
 * `run` encrypts and stores the chosen ones batch by batch. Encryption and decryption run on a
 * worker, while requests go through SupaBase. Each batch is one request, so the report's count
 * always ends at a batch boundary.
 */
#include "backend/supabase/vault_import.h"

#include "backend/client/backend_exceptions.h"
#include "core/async/run_on_worker.h"
#include "core/errors/failure_info.h"
#include "core/vault/decrypt_passwords.h"
#include "core/vault/encrypt_passwords.h"

#include <QCoroFuture>

namespace {

// A field's size once stored: Base64 of the IV, of the padded ciphertext and of the MAC,
// with the tag, the count and the separators.
qsizetype storedFieldBytes(const QString &plain)
{
    // Padding always adds at least one byte: 15 bytes become 16, but 16 become 32. A 15-byte field
    // is thus estimated at 24 + 24 + 44 + 16 = 108 bytes.
    const qsizetype padded = (plain.toUtf8().size() / 16 + 1) * 16;
    return 24 + (padded + 2) / 3 * 4 + 44 + 16;
}

qsizetype storedRowBytes(const Passwords &entry)
{
    constexpr qsizetype keysAndUid = 120;
    return keysAndUid + storedFieldBytes(entry.provider) + storedFieldBytes(entry.username)
        + storedFieldBytes(entry.password) + storedFieldBytes(entry.notes) + storedFieldBytes(entry.category);
}

} // namespace

VaultImport::VaultImport(SupaBase supaBase)
    : m_supaBase(std::move(supaBase))
{ }

qsizetype VaultImport::batchEnd(const QList<Passwords> &entries, qsizetype begin)
{
    qsizetype end = begin;
    qsizetype bytes = 0;
    while (end < entries.size() && end - begin < maxRowsPerBatch) {
        bytes += storedRowBytes(entries.at(end));
        // The first row is taken even if it alone exceeds the limit; otherwise the batch would be
        // empty and the loop in `run` would never advance.
        if (bytes > maxBatchBytes && end > begin)
            break;
        ++end;
    }
    return end;
}

QCoro::Task<ImportPlan> VaultImport::plan(QList<Passwords> incoming, QString masterPassword, QByteArray salt)
{
    const QList<Passwords> stored = co_await m_supaBase.allPasswords();
    // Started outside the co_await: GCC 12 destroys a lambda written inside one twice.
    QFuture<ImportPlan> planning = runOnWorker([stored, incoming, masterPassword, salt] {
        return import_duplicates::plan(incoming, decryptPasswords(stored, masterPassword, salt));
    });
    co_return co_await planning;
}

QCoro::Task<ImportReport> VaultImport::run(QList<Passwords> toAdd, QString masterPassword, QByteArray salt,
    std::function<void(int stored, int total)> onProgress, std::function<bool()> cancelRequested)
{
    ImportReport report;
    report.total = int(toAdd.size());
    qsizetype begin = 0;
    while (begin < toAdd.size()) {
        // Asked only between batches, so a batch under way is finished and counted.
        if (cancelRequested && cancelRequested()) {
            report.cancelled = true;
            break;
        }
        const qsizetype end = batchEnd(toAdd, begin);
        const QList<Passwords> batch = toAdd.mid(begin, end - begin);
        try {
            QFuture<QList<Passwords>> encrypting
                = runOnWorker([batch, masterPassword, salt] { return encryptPasswords(batch, masterPassword, salt); });
            QList<Passwords> rows = co_await encrypting;
            co_await m_supaBase.insertEncryptedPasswords(std::move(rows));
        } catch (...) {
            // The failure ends up in the report instead of being thrown, so the caller still
            // learns how many entries earlier batches stored.
            report.error = failureSentence(std::current_exception());
            break;
        }
        report.stored += int(batch.size());
        begin = end;
        if (onProgress)
            onProgress(report.stored, report.total);
    }
    co_return report;
}
