#include "core/crypto/crypto_exceptions.h"
#include "core/crypto/encryption_helper.h"
#include "core/vault/decrypt_passwords.h"
#include "independent_writer.h"

#include <QTest>

namespace {

const QString kMaster = QStringLiteral("vault master");
const QByteArray kSalt = QByteArray::fromHex("0f1e2d3c4b5a69788796a5b4c3d2e1f0");

Passwords plainEntry(int n)
{
    Passwords entry;
    entry.id = n;
    entry.username = QStringLiteral("user%1@example.com").arg(n);
    entry.provider = QStringLiteral("Provider %1").arg(n);
    entry.password = QStringLiteral("pàss-%1-😀").arg(n);
    entry.notes = n % 2 ? QString() : QStringLiteral("note %1").arg(n);
    entry.category = QStringLiteral("Lavoro");
    entry.creato
        = n % 3 ? std::optional<QString>(QStringLiteral("2024-01-0%1T00:00:00Z").arg(n % 9 + 1)) : std::nullopt;
    return entry;
}

Passwords stored(const Passwords &plain)
{
    const auto encrypt = [](const QString &text) { return EncryptionHelper::encryptData(text, kMaster, kSalt); };
    Passwords row = plain;
    row.username = encrypt(plain.username);
    row.provider = encrypt(plain.provider);
    row.password = encrypt(plain.password);
    row.notes = encrypt(plain.notes);
    row.category = encrypt(plain.category);
    return row;
}

} // namespace

class TestDecryptPasswords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { EncryptionHelper::warmUpForFormats(kMaster, kSalt, true).waitForFinished(); }

    // Rows of every format, mixed within one row, come back in order with id and creato.
    void decryptsEveryRowInOrder()
    {
        QList<Passwords> plain;
        QList<Passwords> rows;
        for (int n = 1; n <= 6; ++n) {
            plain.append(plainEntry(n));
            rows.append(stored(plain.last()));
        }
        const QByteArray master = kMaster.toUtf8();
        rows[1].password = IndependentWriter::v2(plain[1].password.toUtf8(), master, kSalt);
        rows[2].notes = IndependentWriter::unversioned(plain[2].notes.toUtf8(), master, kSalt);
        rows[3].category = IndependentWriter::v3(plain[3].category.toUtf8(), master, kSalt, 1234);

        QCOMPARE(decryptPasswords(rows, kMaster, kSalt), plain);
        QVERIFY(decryptPasswords({}, kMaster, kSalt).isEmpty());
    }

    void oneBadFieldFailsTheWholeList_data()
    {
        QTest::addColumn<QString>("badText");
        QTest::addColumn<bool>("wrongPassword");
        QTest::newRow("malformed") << QStringLiteral("not a field") << false;
        QTest::newRow("other master password") << IndependentWriter::v3("x", "someone else", kSalt, 1000) << true;
    }

    void oneBadFieldFailsTheWholeList()
    {
        QFETCH(QString, badText);
        QFETCH(bool, wrongPassword);
        QList<Passwords> rows {stored(plainEntry(1)), stored(plainEntry(2)), stored(plainEntry(3))};
        rows[2].category = badText;
        if (wrongPassword)
            QVERIFY_THROWS_EXCEPTION(WrongMasterPasswordException, decryptPasswords(rows, kMaster, kSalt));
        else
            QVERIFY_THROWS_EXCEPTION(InvalidCiphertextException, decryptPasswords(rows, kMaster, kSalt));
    }

    // A long list is split over threads: it still comes back whole and in order, and the
    // exception is the one of the first field that fails, wherever the split falls.
    void longListKeepsOrderAndFirstFailure_data()
    {
        QTest::addColumn<int>("malformedRow");
        QTest::addColumn<int>("wrongPasswordRow");
        QTest::addColumn<bool>("expectWrongPassword");
        QTest::newRow("all good") << -1 << -1 << false;
        QTest::newRow("only in the last row") << 599 << -1 << false;
        QTest::newRow("first half fails first") << 590 << 10 << true;
        QTest::newRow("earlier row wins in the second half") << 310 << 450 << false;
    }

    void longListKeepsOrderAndFirstFailure()
    {
        QFETCH(int, malformedRow);
        QFETCH(int, wrongPasswordRow);
        QFETCH(bool, expectWrongPassword);
        static const auto [plain, rows] = [] {
            QList<Passwords> plain, rows;
            for (int n = 0; n < 600; ++n) {
                plain.append(plainEntry(n));
                rows.append(stored(plain.last()));
            }
            return std::pair(plain, rows);
        }();
        QList<Passwords> damaged = rows;
        if (malformedRow >= 0)
            damaged[malformedRow].notes = QStringLiteral("not a field");
        if (wrongPasswordRow >= 0)
            damaged[wrongPasswordRow].username = IndependentWriter::v3("x", "someone else", kSalt, 1000);
        if (malformedRow < 0 && wrongPasswordRow < 0)
            QCOMPARE(decryptPasswords(damaged, kMaster, kSalt), plain);
        else if (expectWrongPassword)
            QVERIFY_THROWS_EXCEPTION(WrongMasterPasswordException, decryptPasswords(damaged, kMaster, kSalt));
        else
            QVERIFY_THROWS_EXCEPTION(InvalidCiphertextException, decryptPasswords(damaged, kMaster, kSalt));
    }

    void cacheAnswersTheSameListAgain()
    {
        const QList<Passwords> rows {stored(plainEntry(1)), stored(plainEntry(2))};
        DecryptCache cache;
        const QList<Passwords> first = cache.decrypt(rows, kMaster, kSalt);
        QCOMPARE(first, QList<Passwords>({plainEntry(1), plainEntry(2)}));
        // The very list again (a copy shares it): the held result, not a new decryption.
        const QList<Passwords> sameList = rows;
        QCOMPARE(cache.decrypt(sameList, kMaster, kSalt).constData(), first.constData());

        // Equal content in a new list, as the live stream delivers after a change.
        QList<Passwords> delivered(rows.cbegin(), rows.cend());
        QCOMPARE(cache.decrypt(delivered, kMaster, kSalt), first);
        QCOMPARE(cache.lastDecryptedCount(), 0);
    }

    // A delivery after a change decrypts only the rows that are new or changed.
    void cacheDecryptsOnlyChangedRows()
    {
        QList<Passwords> rows {stored(plainEntry(1)), stored(plainEntry(2)), stored(plainEntry(3))};
        DecryptCache cache;
        cache.decrypt(rows, kMaster, kSalt);
        QCOMPARE(cache.lastDecryptedCount(), 3);

        Passwords edited = plainEntry(2);
        edited.password = QStringLiteral("changed");
        QList<Passwords> delivered {stored(plainEntry(4)), rows[0], stored(edited), rows[2]};
        QCOMPARE(cache.decrypt(delivered, kMaster, kSalt),
            QList<Passwords>({plainEntry(4), plainEntry(1), edited, plainEntry(3)}));
        QCOMPARE(cache.lastDecryptedCount(), 2);

        // A row whose id now holds other stored text (re-encrypted, replaced) is read anew.
        delivered = {delivered[0], delivered[1], delivered[2], stored(plainEntry(3))};
        QCOMPARE(cache.decrypt(delivered, kMaster, kSalt).constLast(), plainEntry(3));
        QCOMPARE(cache.lastDecryptedCount(), 1);

        // A failing delivery leaves the held rows: the next one still decrypts only changes.
        QList<Passwords> broken = delivered;
        broken[1].notes = QStringLiteral("not a field");
        QVERIFY_THROWS_EXCEPTION(InvalidCiphertextException, cache.decrypt(broken, kMaster, kSalt));
        cache.decrypt(QList<Passwords>(delivered.cbegin(), delivered.cend()), kMaster, kSalt);
        QCOMPARE(cache.lastDecryptedCount(), 0);
    }

    void cacheDecryptsAgainForAnotherSaltOrPassword()
    {
        const QList<Passwords> rows {stored(plainEntry(4))};
        DecryptCache cache;
        const QList<Passwords> first = cache.decrypt(rows, kMaster, kSalt);
        QVERIFY_THROWS_EXCEPTION(WrongMasterPasswordException, cache.decrypt(rows, kMaster, QByteArray(16, '\x01')));
        QVERIFY_THROWS_EXCEPTION(WrongMasterPasswordException, cache.decrypt(rows, QStringLiteral("wrong"), kSalt));
        // The failures left the held result in place.
        QCOMPARE(cache.decrypt(rows, kMaster, kSalt).constData(), first.constData());
        cache.wipe();
        QVERIFY(cache.decrypt(rows, kMaster, kSalt).constData() != first.constData());
    }

    // Entries removed, replaced in their place or moved: the held table follows, so an
    // entry that left and comes back is read again, and nothing stale is answered.
    void cacheFollowsRemovalsAndMoves()
    {
        const QList<Passwords> rows {stored(plainEntry(1)), stored(plainEntry(2)), stored(plainEntry(3))};
        DecryptCache cache;
        cache.decrypt(rows, kMaster, kSalt);

        QCOMPARE(cache.decrypt({rows[0], rows[2]}, kMaster, kSalt), QList<Passwords>({plainEntry(1), plainEntry(3)}));
        QCOMPARE(cache.lastDecryptedCount(), 0);
        QCOMPARE(cache.decrypt(rows, kMaster, kSalt), QList<Passwords>({plainEntry(1), plainEntry(2), plainEntry(3)}));
        QCOMPARE(cache.lastDecryptedCount(), 1);

        // Another entry in the second place, the list as long as before.
        const Passwords other = stored(plainEntry(6));
        QCOMPARE(cache.decrypt({rows[0], other, rows[2]}, kMaster, kSalt),
            QList<Passwords>({plainEntry(1), plainEntry(6), plainEntry(3)}));
        QCOMPARE(cache.lastDecryptedCount(), 1);
        QCOMPARE(cache.decrypt({rows[2], rows[1], rows[0]}, kMaster, kSalt),
            QList<Passwords>({plainEntry(3), plainEntry(2), plainEntry(1)}));
        QCOMPARE(cache.lastDecryptedCount(), 1);
        QCOMPARE(cache.decrypt({other, rows[2], rows[1], rows[0]}, kMaster, kSalt),
            QList<Passwords>({plainEntry(6), plainEntry(3), plainEntry(2), plainEntry(1)}));
        QCOMPARE(cache.lastDecryptedCount(), 1);
    }

    // A wipe overwrites every plain text the cache alone holds; a text a screen still holds
    // (an editor opened on an entry) keeps its value and is only let go.
    void wipeOverwritesWhatOnlyTheCacheHolds_data()
    {
        QTest::addColumn<int>("keptEntry"); // -1: none, -2: the whole list
        QTest::addColumn<int>("left");
        QTest::newRow("nothing kept") << -1 << 0;
        QTest::newRow("an entry kept") << 1 << 5;
        QTest::newRow("the list kept") << -2 << 9; // entry 1 has no notes
    }
    void wipeOverwritesWhatOnlyTheCacheHolds()
    {
        QFETCH(int, keptEntry);
        QFETCH(int, left);
        const QList<Passwords> rows {stored(plainEntry(1)), stored(plainEntry(2))};
        DecryptCache cache;
        QList<Passwords> list = cache.decrypt(rows, kMaster, kSalt);
        const Passwords kept = keptEntry >= 0 ? list.at(keptEntry) : Passwords {};
        if (keptEntry != -2)
            list = {};

        QCOMPARE(cache.wipe(), left);
        QVERIFY(cache.isEmpty());
        if (keptEntry >= 0)
            QCOMPARE(kept, plainEntry(keptEntry + 1));
        if (keptEntry == -2)
            QCOMPARE(list, QList<Passwords>({plainEntry(1), plainEntry(2)}));
        cache.decrypt(rows, kMaster, kSalt);
        QCOMPARE(cache.lastDecryptedCount(), 2);
    }
};

QTEST_GUILESS_MAIN(TestDecryptPasswords)
#include "tst_decrypt_passwords.moc"
