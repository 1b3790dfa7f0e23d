// An entry's extra document: what it keeps through encryption, what it refuses, what it
// keeps for a newer writer; the history, the trash's days, and the decryption of lists
// that carry documents.
#include "core/crypto/crypto_exceptions.h"
#include "core/crypto/encryption_helper.h"
#include "core/vault/decrypt_passwords.h"
#include "core/vault/encrypt_passwords.h"
#include "core/vault/entry_document.h"
#include "core/vault/password_history.h"
#include "core/vault/trash.h"

#include <QJsonDocument>
#include <QTest>

namespace {

const QString kMaster = QStringLiteral("vault master");
// 32 hex digits give a salt of 16 bytes.
const QByteArray kSalt = QByteArray::fromHex("00112233445566778899aabbccddeeff");

// Gives the members values that differ from a default EntryExtras, so one lost on the way shows up
// in a comparison. The history runs from newest to oldest, the order the history tests rely on.
EntryExtras fullExtras()
{
    EntryExtras extras;
    extras.urls = {QStringLiteral("https://mail.example.org/login"), QStringLiteral("example.org")};
    extras.totp = QStringLiteral("otpauth://totp/Example:anna?secret=JBFHX9CSUMMI2IFV&issuer=Example");
    extras.fields = {{QStringLiteral("PIN"), QStringLiteral("1234"), true},
        {QStringLiteral("Domanda"), QStringLiteral("Gatto"), false}};
    extras.favorite = true;
    extras.history = {{QStringLiteral("old-2"), QStringLiteral("2026-12-01T10:00:00.000Z")},
        {QStringLiteral("old-1"), QStringLiteral("2026-11-01T10:00:00.000Z")}};
    extras.created = QStringLiteral("2020-05-01T08:00:00Z");
    extras.modified = QStringLiteral("2021-05-01T08:00:00Z");
    return extras;
}

// The id also goes into the provider and the password, so rows mixed up in a list compare unequal.
// Notes stay empty, and without the second argument the entry has default extras.
Passwords plainEntry(qint64 id, const EntryExtras &extras = {})
{
    Passwords entry;
    entry.id = id;
    entry.username = QStringLiteral("anna");
    entry.provider = QStringLiteral("Posta %1").arg(id);
    entry.password = QStringLiteral("pw-%1").arg(id);
    entry.category = QStringLiteral("Lavoro");
    entry.creato = QStringLiteral("2026-01-01T00:00:00Z");
    entry.modificato = entry.creato;
    entry.extras = extras;
    return entry;
}

// A plain entry as the backend returns it after storing it.
Passwords storedRow(const Passwords &plain)
{
    // Only the texts and the document pass through encryption. The id and the three times are then
    // copied from the plain entry, readable as they are.
    Passwords row = encryptPassword(plain, kMaster, kSalt);
    row.id = plain.id;
    row.creato = plain.creato;
    row.modificato = plain.modificato;
    row.eliminato = plain.eliminato;
    return row;
}

// Takes both Z and offset forms, with or without milliseconds. A text it cannot read gives an
// invalid QDateTime, not an error.
QDateTime at(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
}

} // namespace

class TestEntryExtras : public QObject
{
    Q_OBJECT

private slots:
    // Waits until the keys for this password and salt are ready, so that the cost of deriving them
    // does not fall on whichever test runs first.
    void initTestCase() { EncryptionHelper::warmUpKeys(kMaster, kSalt).waitForFinished(); }

    void everyMemberSurvivesEncryption()
    {
        const std::optional<QString> sealed = entry_document::seal(fullExtras(), kMaster, kSalt);
        // Has to come before the dereference below: a failing QVERIFY leaves the slot, so an empty
        // optional is never read.
        QVERIFY(sealed);
        QVERIFY(sealed->startsWith(QStringLiteral("v3:600000:")));
        QCOMPARE(entry_document::open(sealed, kMaster, kSalt), fullExtras());
        // Nothing beyond the five fields: no document at all, as on a row from before.
        QCOMPARE(entry_document::seal(EntryExtras {}, kMaster, kSalt), std::nullopt);
        // The way back from an absent document: default extras and no exception, so rows without
        // the column stay readable.
        QCOMPARE(entry_document::open(std::nullopt, kMaster, kSalt), EntryExtras {});
    }

    void documentsThisVersionCannotReadAreRefused_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("not json") << QStringLiteral("{urls:");
        QTest::newRow("an array") << QStringLiteral("[1]");
        QTest::newRow("no version") << QStringLiteral(R"({"urls":[]})");
        QTest::newRow("version zero") << QStringLiteral(R"({"v":0})");
        QTest::newRow("fractional version") << QStringLiteral(R"({"v":1.5})");
        // From here on the version is valid, so the refusal can only come from the one member that
        // is wrong.
        QTest::newRow("url not a text") << QStringLiteral(R"({"v":1,"urls":[3]})");
        QTest::newRow("urls not a list") << QStringLiteral(R"({"v":1,"urls":"a.org"})");
        QTest::newRow("totp not a text") << QStringLiteral(R"({"v":1,"totp":{}})");
        QTest::newRow("field without value") << QStringLiteral(R"({"v":1,"fields":[{"name":"a"}]})");
        // A flag has to be a JSON boolean: the number 1 is refused, not taken as true.
        QTest::newRow("hidden not a flag")
            << QStringLiteral(R"({"v":1,"fields":[{"name":"a","value":"b","hidden":1}]})");
        QTest::newRow("favorite not a flag") << QStringLiteral(R"({"v":1,"favorite":"yes"})");
        QTest::newRow("history item not an object") << QStringLiteral(R"({"v":1,"history":["pw"]})");
        QTest::newRow("history without time") << QStringLiteral(R"({"v":1,"history":[{"password":"pw"}]})");
    }

    void documentsThisVersionCannotReadAreRefused()
    {
        QFETCH(QString, json);
        // First the reader alone, on plain JSON, then the same text through the decryption of a
        // list.
        QVERIFY_THROWS_EXCEPTION(EntryDocumentException, entry_document_json::read(json));
        // Encrypted in a row, the whole list fails as a row with an unreadable field does.
        Passwords row = storedRow(plainEntry(1));
        // Encrypted under the right key, the text decrypts well and fails only when it is read as
        // a document. The expected exception is therefore EntryDocumentException, not one about
        // the password or the ciphertext.
        row.extra = EncryptionHelper::encryptData(json, kMaster, kSalt);
        QVERIFY_THROWS_EXCEPTION(EntryDocumentException, decryptPasswords({row}, kMaster, kSalt));
    }

    // The five fields of the row stay good, so each failure comes from the document alone. A
    // well-formed text under another key means a wrong password; a text that is not in the stored
    // format means an invalid ciphertext. The two must stay apart, as they do for the other
    // fields.
    void aDocumentUnderAnotherKeyIsAWrongPassword()
    {
        Passwords row = storedRow(plainEntry(1));
        row.extra = entry_document::seal(fullExtras(), QStringLiteral("someone else"), kSalt);
        QVERIFY_THROWS_EXCEPTION(WrongMasterPasswordException, decryptPasswords({row}, kMaster, kSalt));
        row.extra = QStringLiteral("garbage");
        QVERIFY_THROWS_EXCEPTION(InvalidCiphertextException, decryptPasswords({row}, kMaster, kSalt));
    }

    // A newer writer's members, and its version number, come back when this version
    // writes the document again, so an older client never drops them.
    void whatANewerVersionWroteIsKept()
    {
        // Version 3 with two members that EntryExtras has no field for here, passkey and tags,
        // beside urls, which it does have.
        const QString newer = QStringLiteral(R"({"v":3,"urls":["a.org"],"passkey":{"id":"x"},"tags":["t"]})");
        EntryExtras extras = entry_document_json::read(newer);
        QCOMPARE(extras.urls, QStringList {QStringLiteral("a.org")});
        // Changes a known member, so the document written below differs from the one read and
        // cannot be just the old text handed back.
        extras.favorite = true;
        const QJsonObject written = QJsonDocument::fromJson(entry_document_json::write(extras).toUtf8()).object();
        // The version stays 3 and is not lowered, even though this code wrote the document last.
        QCOMPARE(written.value(QStringLiteral("v")).toInt(), 3);
        QCOMPARE(written.value(QStringLiteral("passkey")).toObject().value(QStringLiteral("id")).toString(),
            QStringLiteral("x"));
        QVERIFY(written.value(QStringLiteral("favorite")).toBool());
        // Writing and reading again must give equal extras, or each save would alter the entry a
        // little more.
        QCOMPARE(entry_document_json::read(entry_document_json::write(extras)), extras);
    }

    // Twelve changes replace pw-1 and then pw-v1 to pw-v11, twelve old passwords in all. The ten
    // newest stay, pw-v11 down to pw-v2, while pw-1 and pw-v1 drop off the end.
    void theHistoryKeepsTheTenNewest()
    {
        Passwords entry = plainEntry(1);
        for (int n = 1; n <= 12; ++n) {
            // Starts from the current entry, so the history gathered so far is carried into the
            // next round.
            Passwords edited = entry;
            edited.password = QStringLiteral("pw-v%1").arg(n);
            entry = password_history::withReplacedPassword(entry, edited, QStringLiteral("t%1").arg(n));
        }
        QCOMPARE(entry.extras.history.size(), 10);
        // The time kept with an old password is that of its replacement: pw-v11 gave way in round
        // 12, hence t12.
        QCOMPARE(entry.extras.history.front(), (PasswordChange {QStringLiteral("pw-v11"), QStringLiteral("t12")}));
        QCOMPARE(entry.extras.history.back().password, QStringLiteral("pw-v2"));
        // Saving without a new password adds nothing.
        Passwords renamed = entry;
        renamed.notes = QStringLiteral("note");
        QCOMPARE(password_history::withReplacedPassword(entry, renamed, QStringLiteral("t")).extras.history,
            entry.extras.history);

        // A stored history longer than the limit reads as its newest ten.
        QString json = QStringLiteral(R"({"v":1,"history":[)");
        // Writes p0 to p14, newest first, with a comma before every item but the first. Reading
        // keeps the front of the list, p0 to p9.
        for (int n = 0; n < 15; ++n)
            json += QStringLiteral(R"(%1{"password":"p%2","replaced":"t"})").arg(n ? "," : "").arg(n);
        const EntryExtras read = entry_document_json::read(json + QStringLiteral("]}"));
        QCOMPARE(read.history.size(), 10);
        QCOMPARE(read.history.back().password, QStringLiteral("p9"));
    }

    void restoringFromHistoryKeepsTheReplacedPassword()
    {
        Passwords entry = plainEntry(1, fullExtras()); // password pw-1; history old-2, old-1
        // Index 1 counts from the newest, so it picks old-1. That item leaves the history, and the
        // password it replaces, pw-1, goes to the front with the time passed in, ahead of old-2.
        const Passwords back = password_history::restored(entry, 1, QStringLiteral("now"));
        QCOMPARE(back.password, QStringLiteral("old-1"));
        QCOMPARE(back.extras.history,
            (QList<PasswordChange> {{QStringLiteral("pw-1"), QStringLiteral("now")}, entry.extras.history.front()}));
        // The history has two items, so index 2 is past its end and the entry comes back
        // unchanged.
        QCOMPARE(password_history::restored(entry, 2, QStringLiteral("now")), entry);
    }

    void daysLeftInTheTrash_data()
    {
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QString>("now");
        QTest::addColumn<int>("daysLeft");
        QTest::newRow("just deleted") << "2027-01-01T12:00:00.000Z"
                                      << "2027-01-01T12:00:00.000Z" << 30;
        // A day that has begun counts as a whole one: 30 days less a second still shows 30, and
        // the last second shows 1. Only an exact number of days steps down, as in the next row,
        // where 29 remain.
        QTest::newRow("a second later") << "2027-01-01T12:00:00.000Z"
                                        << "2027-01-01T12:00:01.000Z" << 30;
        QTest::newRow("a day later") << "2027-01-01T12:00:00.000Z"
                                     << "2027-01-02T12:00:00.000Z" << 29;
        QTest::newRow("last second") << "2027-01-01T12:00:00.000Z"
                                     << "2027-01-31T11:59:59.000Z" << 1;
        QTest::newRow("30 days on") << "2027-01-01T12:00:00.000Z"
                                    << "2027-01-31T12:00:00.000Z" << 0;
        QTest::newRow("long after") << "2026-01-01T12:00:00.000Z"
                                    << "2027-01-31T12:00:00.000Z" << 0;
        // A deletion time in the future would give more than 30 days; the count is held at 30.
        QTest::newRow("another device's clock ahead") << "2027-02-01T00:00:00Z"
                                                      << "2027-01-01T00:00:00Z" << 30;
        // 13:00 at +01:00 is 12:00 UTC, exactly one day before now, hence 29. Comparing the
        // written hours would give 30.
        QTest::newRow("offset form of the hosted backend") << "2027-01-01T13:00:00+01:00"
                                                           << "2027-01-02T12:00:00.000Z" << 29;
        // A time that cannot be read counts as no days left, and the slot below then expects the
        // purge to be due.
        QTest::newRow("unreadable time") << "ieri"
                                         << "2027-01-01T12:00:00.000Z" << 0;
    }

    void daysLeftInTheTrash()
    {
        QFETCH(QString, deleted);
        QFETCH(QString, now);
        QFETCH(int, daysLeft);
        Passwords entry = plainEntry(1);
        entry.eliminato = deleted;
        const QDateTime when = QDateTime::fromString(now, Qt::ISODateWithMs);
        QCOMPARE(trash::daysLeft(entry, when), std::optional<int>(daysLeft));
        QCOMPARE(trash::purgeDue(entry, when), daysLeft == 0);
        // An entry outside the trash has no count at all, which must not be confused with zero:
        // zero means that the purge is due.
        QCOMPARE(trash::daysLeft(plainEntry(2), when), std::nullopt);
        QVERIFY(!trash::purgeDue(plainEntry(2), when));
    }

    void theTrashStampIsReadBack()
    {
        Passwords entry = plainEntry(1);
        // The offset is converted, not dropped: 10:46 at +01:00 becomes 09:46 with a Z, and the
        // milliseconds stay.
        entry.eliminato = trash::stamp(at("2027-01-04T10:46:10.123+01:00"));
        QCOMPARE(*entry.eliminato, QStringLiteral("2027-01-04T09:46:10.123Z"));
        QCOMPARE(trash::daysLeft(entry, at("2027-01-04T09:46:10.123Z")), 30);
    }

    // A delivery in which only a row's document or trash time changed decrypts that row
    // again: the cache's digest must cover the new columns.
    void theCacheSeesChangesBeyondTheFiveFields()
    {
        QList<Passwords> rows {storedRow(plainEntry(1)), storedRow(plainEntry(2))};
        DecryptCache cache;
        // Fills the cache with both rows; a row without a document reads as default extras.
        QCOMPARE(cache.decrypt(rows, kMaster, kSalt).at(1).extras, EntryExtras {});

        QList<Passwords> changed = rows;
        changed[1].extra = entry_document::seal(fullExtras(), kMaster, kSalt);
        QCOMPARE(cache.decrypt(changed, kMaster, kSalt).at(1).extras, fullExtras());
        // Only row 1 was decrypted anew; row 0 has the same stored texts and is answered from what
        // the cache holds.
        QCOMPARE(cache.lastDecryptedCount(), 1);

        QList<Passwords> trashed = changed;
        // Nothing but the trash time differs from the last delivery. If the digest left it out,
        // the held entry would be answered and inTrash() would be false.
        trashed[0].eliminato = QStringLiteral("2027-01-04T09:46:10.123Z");
        const QList<Passwords> plain = cache.decrypt(trashed, kMaster, kSalt);
        QVERIFY(plain.at(0).inTrash());
        QCOMPARE(trash::outsideTrash(plain).size(), 1);
        QCOMPARE(trash::inTrash(plain).front().id, std::optional<qint64>(1));
    }
};

QTEST_GUILESS_MAIN(TestEntryExtras)
#include "tst_entry_extras.moc"
