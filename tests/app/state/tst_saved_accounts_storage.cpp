/*
 * Tests the list of remembered accounts kept as one JSON text under a single key. Entries are
 * identified by uid and keep their order when updated. The cases separate two kinds of bad state:
 * text that can be read but not parsed counts as an empty list and may be replaced, while a store
 * that can't be read must never be written over.
 */
#include "../../support/failing_secure_storage.h"
#include "../../support/wait_for.h"
#include "app/state/saved_accounts_storage.h"

#include <QLoggingCategory>
#include <QTest>

namespace {

// The token is the only field not fixed or derived from the uid, so two entries with the same uid
// differ by it alone.
SavedAccount account(const QString &uid, const QString &token)
{
    return SavedAccount {uid, uid + QStringLiteral("@example.org"), QString(), QStringLiteral("orange"), token,
        QDateTime(QDate(2026, 12, 14), QTime(6, 30))};
}

QStringList uids(const QList<SavedAccount> &accounts)
{
    QStringList list;
    for (const auto &a : accounts)
        list << a.uid;
    return list;
}

const QString key = QStringLiteral("SAVED_ACCOUNTS");

} // namespace

class TestSavedAccountsStorage : public QObject
{
    Q_OBJECT

    std::unique_ptr<SecureStorageService> m_store = createStorageService();

private slots:
    // The diagnostics these cases look for go to the debug log.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("velandra.app.debug=true")); }

    void init() { runTask(m_store->deleteKey(key)); }

    void upsertReplacesInPlaceOrAppends()
    {
        SavedAccountsStorage storage(createStorageService());
        QCOMPARE(runTask(storage.getAll()), QList<SavedAccount>());
        runTask(storage.upsert(account(QStringLiteral("a"), QStringLiteral("t1"))));
        runTask(storage.upsert(account(QStringLiteral("b"), QStringLiteral("t2"))));
        // Same uid as the first entry: its token goes from t1 to t3 and it keeps its place.
        // Removing and appending would give b, a instead of a, b.
        runTask(storage.upsert(account(QStringLiteral("a"), QStringLiteral("t3"))));

        const auto all = runTask(storage.getAll());
        QCOMPARE(uids(all), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(all[0].refreshToken, QStringLiteral("t3"));

        runTask(storage.remove(QStringLiteral("a")));
        QCOMPARE(uids(runTask(storage.getAll())), QStringList(QStringLiteral("b")));
        // An unknown uid is not an error and leaves the list as it was.
        runTask(storage.remove(QStringLiteral("missing")));
        QCOMPARE(uids(runTask(storage.getAll())), QStringList(QStringLiteral("b")));
    }

    void malformedListReadsEmptyAndIsOverwrittenByTheNextCapture_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty text") << QString();
        QTest::newRow("not json") << QStringLiteral("[{\"uid\":");
        QTest::newRow("object, not a list") << QStringLiteral("{\"uid\":\"a\"}");
        // The first entry is complete and the second lacks fields, yet the expected result is an
        // empty list: one bad entry rejects the whole text.
        QTest::newRow("one incomplete entry") << QStringLiteral(
            R"([{"uid":"a","email":"","displayName":"","colorName":"orange","refreshToken":"t","lastUsed":"2026-12-14T06:30:00.000"},)"
            R"({"uid":"b","email":""}])");
        // The uid is a JSON number and is not converted to text, which again rejects the list.
        QTest::newRow("number where a text belongs") << QStringLiteral(
            R"([{"uid":1,"email":"","displayName":"","colorName":"orange","refreshToken":"t","lastUsed":"2026-12-14T06:30:00.000"}])");
    }

    void malformedListReadsEmptyAndIsOverwrittenByTheNextCapture()
    {
        QFETCH(QString, text);
        runTask(m_store->write(key, text));
        SavedAccountsStorage storage(createStorageService());
        QCOMPARE(runTask(storage.getAll()), QList<SavedAccount>());
        runTask(storage.upsert(account(QStringLiteral("c"), QStringLiteral("t"))));
        // Only the new entry is there: nothing is salvaged from the old text, not even the
        // complete entry "a" of the row above.
        QCOMPARE(uids(runTask(storage.getAll())), QStringList(QStringLiteral("c")));
    }

    void unreadableListNeverGetsOverwritten()
    {
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Account salvati non leggibili dallo storage: "));
        SavedAccountsStorage storage(std::make_unique<FailingSecureStorage>());
        // Reading hides the failure behind an empty list and a log line, so a caller can't tell it
        // from having no accounts.
        QCOMPARE(runTask(storage.getAll()), QList<SavedAccount>());
        // Changing the list must throw instead. If upsert took the empty result for the real list,
        // it would save a list of one and lose the other accounts.
        QVERIFY_THROWS_EXCEPTION(
            SecureStorageError, runTask(storage.upsert(account(QStringLiteral("a"), QStringLiteral("t")))));
        QVERIFY_THROWS_EXCEPTION(SecureStorageError, runTask(storage.remove(QStringLiteral("a"))));
    }
};

QTEST_GUILESS_MAIN(TestSavedAccountsStorage)
#include "tst_saved_accounts_storage.moc"
