#pragma once

#include "backend/supabase/supa_base.h"

#include <QCoroTask>
#include <QMap>
#include <QString>

#include <functional>

// The outcome of one rewrite of the vault.
struct MigrationReport
{
    int total = 0; // rows read
    int migrated = 0; // rows rewritten
    int alreadyCurrent = 0; // rows that needed nothing
    QMap<qint64, QString> failures; // rows left as they were, with what went wrong

    // "MigrationReport(total: 3, migrated: 1, alreadyCurrent: 1, failures: 1)"
    QString toString() const;
};

// Rewrites rows whose fields are in an older cipher form ("v2", unversioned, or "v3" with
// another iteration count) as current "v3" with 600000 iterations. A row is replaced only
// after each of its new texts decrypted back to the same plain text; a row that fails
// anywhere is left exactly as it was, so nothing is ever lost. Every run reads the rows
// afresh, so a run after a partial one picks up only what is still pending.
class VaultMigration
{
public:
    explicit VaultMigration(SupaBase supaBase);

    // How many of the user's rows need rewriting.
    QCoro::Task<int> pendingCount();
    // Rewrites row by row, each update awaited before the next row; onProgress gets
    // (rows processed, rows in all) after every row. Fails only when the rows cannot be read.
    QCoro::Task<MigrationReport> run(
        QString masterPassword, std::function<void(int done, int total)> onProgress, QByteArray salt);

    static bool rowNeedsMigration(const Passwords &row);
    // The row with all five fields encrypted afresh (also those already current), its id
    // and creation time kept. Throws when a field does not decrypt or a new text does not
    // read back.
    static Passwords reencryptRow(const Passwords &row, const QString &masterPassword, const QByteArray &salt);

private:
    SupaBase m_supaBase;
};
