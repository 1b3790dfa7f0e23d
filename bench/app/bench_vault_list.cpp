// What a vault list does on the UI thread when the live stream delivers the whole list
// after one change in a 10,000-entry vault, keys warm: decrypt the delivered list through
// the list's DecryptCache (only the changed row is decrypted again), search, sort, filter
// and hand the result to the list model. Budget: one 60 Hz frame, 16 ms. References from
// the same run: decrypting the whole list (what every delivery would cost without the
// per-row cache) and the same shaping without any decryption.
#include "app/vault/password_list_model.h"
#include "core/crypto/encryption_helper.h"
#include "core/vault/decrypt_passwords.h"
#include "core/vault/vault_view.h"

#include <QDateTime>
#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <random>

namespace {

constexpr int kEntries = 10000;
const QString kMaster = QStringLiteral("bench master");
const QByteArray kSalt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
const QStringList kCategories {QStringLiteral("Login"), QStringLiteral("Email"), QStringLiteral("Social"),
    QStringLiteral("Lavoro"), QStringLiteral("Banca"), QStringLiteral("Wifi"), QStringLiteral("Altro")};

QString encrypt(const QString &text)
{
    return EncryptionHelper::encryptData(text, kMaster, kSalt);
}

// The stored rows as the stream delivers them: shuffled providers, every category,
// PostgreSQL-style creation times.
const QList<Passwords> &storedRows()
{
    static const QList<Passwords> rows = [] {
        EncryptionHelper::warmUpKeys(kMaster, kSalt).waitForFinished();
        std::mt19937 random(7);
        const QDateTime start(QDate(2022, 1, 1), QTime(9, 0), Qt::UTC);
        QList<Passwords> list;
        for (int i = 0; i < kEntries; ++i) {
            Passwords row;
            row.id = i + 1;
            row.provider = encrypt(QStringLiteral("Provider %1").arg(random() % 100000));
            row.username = encrypt(QStringLiteral("user%1@example.org").arg(i));
            row.password = encrypt(QStringLiteral("Pw%1!x%2").arg(random()).arg(i));
            row.notes = encrypt(i % 3 ? QStringLiteral("Nessuna nota") : QStringLiteral("Nota %1").arg(i));
            row.category = encrypt(kCategories.at(i % kCategories.size()));
            row.creato = start.addSecs(qint64(random() % 100000000))
                             .toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'000+00:00'"));
            list.append(row);
        }
        return list;
    }();
    return rows;
}

// A text in a buffer of its own, as parsing the stream's answer makes it.
QString fresh(const QString &text)
{
    return QString(text.constData(), text.size());
}

// The list delivered after one entry's password changed: a new list, one row different,
// every text freshly parsed (so none shares its buffer with what the cache holds).
QList<Passwords> deliveryAfterChange(int change)
{
    static const QString passwords[2] {encrypt(QStringLiteral("Changed-1!")), encrypt(QStringLiteral("Changed-2!"))};
    QList<Passwords> delivered;
    delivered.reserve(kEntries);
    for (const Passwords &row : storedRows()) {
        delivered.append(Passwords {row.id, fresh(row.username), fresh(row.provider), fresh(row.password),
            fresh(row.notes), fresh(row.category), fresh(*row.creato)});
    }
    delivered[kEntries / 2].password = passwords[change % 2];
    return delivered;
}

void shape(const QList<Passwords> &plain, const QString &query, const QString &category, PasswordListModel &model)
{
    QList<Passwords> shaped = vault_view::searchPasswords(plain, query);
    shaped.detach();
    vault_view::sortPasswords(shaped, true, vault_view::kSortByProvider);
    model.setEntries(vault_view::filterPasswordsByCategory(shaped, category));
}

void deliveryThroughCache(benchmark::State &state, const QString &query, const QString &category)
{
    DecryptCache cache;
    PasswordListModel model;
    shape(cache.decrypt(storedRows(), kMaster, kSalt), query, category, model);
    int change = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QList<Passwords> delivered = deliveryAfterChange(change++);
        state.ResumeTiming();
        shape(cache.decrypt(delivered, kMaster, kSalt), query, category, model);
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["rows decrypted"] = double(cache.lastDecryptedCount());
}

void deliveryAllEntries(benchmark::State &state)
{
    deliveryThroughCache(state, QString(), vault_view::kAllCategories);
}

void deliverySearchAndCategory(benchmark::State &state)
{
    deliveryThroughCache(state, QStringLiteral("ider 1"), QStringLiteral("Banca"));
}

void referenceDecryptWholeList(benchmark::State &state)
{
    for (auto _ : state) {
        const QList<Passwords> plain = decryptPasswords(storedRows(), kMaster, kSalt);
        benchmark::DoNotOptimize(plain.size());
    }
}

void referenceShapingOnly(benchmark::State &state)
{
    const QList<Passwords> plain = decryptPasswords(storedRows(), kMaster, kSalt);
    PasswordListModel model;
    for (auto _ : state) {
        shape(plain, QString(), vault_view::kAllCategories, model);
        benchmark::DoNotOptimize(model.rowCount());
    }
}

} // namespace

BENCHMARK(deliveryAllEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(deliverySearchAndCategory)->Unit(benchmark::kMillisecond);
BENCHMARK(referenceDecryptWholeList)->Unit(benchmark::kMillisecond);
BENCHMARK(referenceShapingOnly)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
