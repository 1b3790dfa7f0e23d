#pragma once

#include "backend/supabase/supa_base.h"
#include "core/io/import_duplicates.h"

#include <QCoroTask>
#include <QString>

#include <functional>

// How one import run ended.
struct ImportReport
{
    int total = 0; // entries the run set out to store
    int stored = 0; // entries stored, in whole batches
    bool cancelled = false; // stopped by the user between two batches
    QString error; // what stopped the run part-way; empty when nothing failed
};

// Stores plain entries read from another manager's export in the signed-in user's vault.
// The vault's own entries are read and decrypted first, so entries already in it (same
// provider, username and password) are skipped: a run after one that stopped part-way
// stores only what is still missing. Entries are encrypted on a worker and inserted in
// batches, one request per batch; a batch is stored whole or not at all, so the report's
// count is exact.
class VaultImport
{
public:
    // A batch stays under the server's rows per request (1000 by default) and, with its
    // encrypted fields, well under its largest request body (1 MiB by default).
    static constexpr int maxRowsPerBatch = 200;
    static constexpr qsizetype maxBatchBytes = 512 * 1024;

    explicit VaultImport(SupaBase supaBase);

    // What a run would store and how many it would skip as duplicates. Fails when the
    // vault cannot be read or decrypted.
    QCoro::Task<ImportPlan> plan(QList<Passwords> incoming, QString masterPassword, QByteArray salt);

    // Stores `toAdd` (a plan's) batch by batch. `onProgress` gets (stored, total) after
    // every batch; `cancelRequested` is asked before each batch. A failure of the backend
    // ends the run with the report of what was stored, never with an exception.
    QCoro::Task<ImportReport> run(QList<Passwords> toAdd, QString masterPassword, QByteArray salt,
        std::function<void(int stored, int total)> onProgress, std::function<bool()> cancelRequested);

    // The end of the batch starting at `begin`: at most maxRowsPerBatch entries and, by
    // the size their encrypted rows will have, at most maxBatchBytes (always one at least).
    static qsizetype batchEnd(const QList<Passwords> &entries, qsizetype begin);

private:
    SupaBase m_supaBase;
};
