// A 10,000-row import into a fresh account on a real velandra-server of its own: a
// browser-style CSV is read, planned against the vault (read, decrypted, duplicates) and
// stored in batches, each batch encrypted on a worker and sent as one request. Wall time
// of each step, peak resident memory and the heap in use afterwards. The reference, in the
// same run and the same account, is the path the entry editor takes: one insertPassword
// (one row request and one audit request) per entry, for the first REFERENCE rows.
// A second plan of the same file shows what a repeated import costs (all duplicates).
// Figures go to bench/README.md.
//
// Usage: bench_import [ROWS] [REFERENCE]   (default 10000 and 500)
#include "../../tests/app/support/server_account.h"
#include "backend/supabase/vault_import.h"
#include "core/crypto/encryption_helper.h"
#include "core/io/import_file.h"
#include "own_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>

namespace {

long peakResidentKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long heapInUseKiB()
{
    return static_cast<long>(mallinfo2().uordblks / 1024);
}

// name,url,username,password,note with a realistic spread of lengths.
QByteArray browserCsv(int rows)
{
    QByteArray csv = "name,url,username,password,note\r\n";
    for (int i = 0; i < rows; ++i) {
        csv += "site" + QByteArray::number(i) + ".example,https://login.site" + QByteArray::number(i)
            + ".example/account,user" + QByteArray::number(i) + "@example.org,\"p4ss,w0rd-"
            + QByteArray::number(i * 7919) + "\"," + (i % 5 == 0 ? "\"nota, con virgola\"" : "") + "\r\n";
    }
    return csv;
}

double secondsOf(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

int bench(int rows, int reference)
{
    OwnServer server;
    ServerAccount account;
    account.register_();
    const QByteArray salt = account.salt();
    const QString masterPassword = QStringLiteral("una frase lunga e segreta");
    EncryptionHelper::warmUpKeys(masterPassword, salt).waitForFinished();
    const long heapBefore = heapInUseKiB();

    QElapsedTimer timer;
    timer.start();
    const QByteArray file = browserCsv(rows);
    const ImportedFile read = import_file::read(file);
    const double readSeconds = secondsOf(timer);

    VaultImport import(account.supa);
    timer.restart();
    const ImportPlan plan = runTask(import.plan(read.entries, masterPassword, salt));
    const double planSeconds = secondsOf(timer);

    timer.restart();
    const ImportReport report = runTask(import.run(plan.toAdd, masterPassword, salt, {}, {}));
    const double storeSeconds = secondsOf(timer);
    if (report.stored != rows || !report.error.isEmpty()) {
        std::fprintf(stderr, "stored %d of %d: %s\n", report.stored, rows, qPrintable(report.error));
        return 1;
    }

    timer.restart();
    const ImportPlan again = runTask(import.plan(read.entries, masterPassword, salt));
    const double replanSeconds = secondsOf(timer);

    // The reference: the entry editor's path, one entry at a time, into the same account.
    timer.restart();
    for (int i = 0; i < reference; ++i) {
        Passwords entry = read.entries.at(i);
        entry.provider += QStringLiteral(" (a mano)");
        runTask(account.supa.insertPassword(entry, masterPassword, salt));
    }
    const double referenceSeconds = secondsOf(timer);

    const double perRowBatched = storeSeconds / rows;
    const double perRowSingle = referenceSeconds / reference;
    std::printf("rows %d, file %.1f KiB\n", rows, file.size() / 1024.0);
    std::printf("read the CSV            %8.3f s\n", readSeconds);
    std::printf("plan (empty vault)      %8.3f s\n", planSeconds);
    std::printf("store in %d batches    %8.3f s  (%.3f ms a row)\n",
        int((rows + VaultImport::maxRowsPerBatch - 1) / VaultImport::maxRowsPerBatch), storeSeconds,
        perRowBatched * 1000);
    std::printf("plan again (%lld dupl.) %8.3f s\n", static_cast<long long>(again.duplicates), replanSeconds);
    std::printf(
        "reference: %d single inserts %8.3f s  (%.3f ms a row)\n", reference, referenceSeconds, perRowSingle * 1000);
    std::printf("ratio batched / single, per row: %.3f\n", perRowBatched / perRowSingle);
    std::printf("peak resident %ld KiB, heap in use after %ld KiB (before %ld KiB)\n", peakResidentKiB(),
        heapInUseKiB(), heapBefore);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int reference = argc > 2 ? std::atoi(argv[2]) : 500;
    try {
        return bench(rows, reference);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
