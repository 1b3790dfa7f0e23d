/*
 * Checks the text form in which saved accounts are stored, and the two helpers that derive a label
 * for an account: its initials and its display name. The storage tests go both ways, comparing the
 * encoded text exactly and reading back good, foreign and damaged text. Reading is all or nothing,
 * so one bad entry empties the whole list. The label tests are tables that pin the order of
 * fallbacks down to the last default.
 */
#include "core/accounts/account_initials.h"
#include "core/accounts/display_name.h"
#include "core/accounts/saved_account.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// The display name holds quotes and a line break so that escaping is exercised, and the time has
// milliseconds so that losing them would show. The token is built from the uid, which keeps the
// tokens of two accounts apart.
SavedAccount account(const QString &uid, const QString &email = QStringLiteral("a@example.org"))
{
    return {uid, email, QStringLiteral("Casa \"Blu\"\n"), QStringLiteral("orange"), QStringLiteral("rt-") + uid,
        QDateTime(QDate(2025, 3, 30), QTime(10, 15, 30, 250), Qt::LocalTime)};
}

// One complete entry with the six keys, without array brackets, so tests can use it as a bare
// object or place it in an array. The line break between two keys also checks that white space is
// accepted.
const char *kValidEntry = "{\"uid\":\"u1\",\"email\":\"\",\"displayName\":\"\",\"colorName\":\"blue\",\n    "
                          "\"refreshToken\":\"t\",\"lastUsed\":\"2025-01-02T03:04:05.006\"}";

} // namespace

class TestSavedAccounts : public QObject
{
    Q_OBJECT

private slots:
    void listRoundTrips()
    {
        // The second account has a null e-mail. It may come back from JSON as an empty string, and
        // the comparison still holds because QString treats null and empty as equal.
        const QList<SavedAccount> accounts {account("u1"), account("u2", QString())};
        QCOMPARE(SavedAccount::listFromJson(SavedAccount::encodeList(accounts)), accounts);
        QCOMPARE(SavedAccount::encodeList({}), QStringLiteral("[]"));
        QCOMPARE(SavedAccount::fromJson(account("u3").toJson()), account("u3"));
    }

    void storedFormKeepsKeyOrderAndLocalTime()
    {
        const QString text = SavedAccount::encodeList({account("u1")});
        // The exact text matters here, not just its meaning. QJsonObject sorts its keys, so
        // serialising one would put colorName first; this order, with uid first and lastUsed last,
        // has to be written deliberately.
        const QString expected = QString::fromUtf8(
            "[{\"uid\":\"u1\",\"email\":\"a@example.org\",\"displayName\":\"Casa \\\"Blu\\\"\\n\","
            "\"colorName\":\"orange\",\"refreshToken\":\"rt-u1\",\"lastUsed\":\"2025-03-30T10:15:30.250\"}]");
        QCOMPARE(text, expected);
    }

    void readsTimesOtherWritersLeave()
    {
        const auto read = [](const char *lastUsed) {
            const QString text
                = QString::fromUtf8("[{\"uid\":\"u\",\"email\":\"\",\"displayName\":\"\",\"colorName\":\"c\","
                                    "\"refreshToken\":\"t\",\"lastUsed\":\"%1\"}]")
                      .arg(QLatin1String(lastUsed));
            return SavedAccount::listFromJson(text);
        };
        // The fraction .006789 must be cut to 6 ms and not rounded to 7. A time without a zone is
        // read as local time. value(0) gives a default account if the list is empty, so a failed
        // read shows as a mismatch and not as an out-of-range access.
        QCOMPARE(read("2025-01-02T03:04:05.006789").value(0).lastUsed,
            QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 6), Qt::LocalTime));
        // The trailing Z marks UTC. Converting before comparing makes the check independent of the
        // time zone of the machine.
        QCOMPARE(read("2025-01-02T03:04:05Z").value(0).lastUsed.toUTC(),
            QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC));
    }

    void damagedValuesReadAsEmpty_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty text") << "";
        QTest::newRow("not JSON") << "[{";
        QTest::newRow("an object, not an array") << QString::fromLatin1(kValidEntry);
        QTest::newRow("null") << "null";
        // The first entry is valid and the second lacks refreshToken. The expected result is an
        // empty list, not a list of one.
        QTest::newRow("one entry misses a key")
            << QString::fromUtf8("[%1, "
                                 "{\"uid\":\"u2\",\"email\":\"\",\"displayName\":\"\",\"colorName\":\"c\",\"lastUsed\":"
                                 "\"2025-01-02T03:04:05\"}]")
                   .arg(QLatin1String(kValidEntry));
        QTest::newRow("a key of another type")
            << QString::fromUtf8("[{\"uid\":7,\"email\":\"\",\"displayName\":\"\",\"colorName\":\"c\",\"refreshToken\":"
                                 "\"t\",\"lastUsed\":\"2025-01-02T03:04:05\"}]");
        QTest::newRow("a null value") << QString::fromUtf8(
            "[{\"uid\":\"u\",\"email\":null,\"displayName\":\"\",\"colorName\":\"c\",\"refreshToken\":\"t\","
            "\"lastUsed\":\"2025-01-02T03:04:05\"}]");
        QTest::newRow("unreadable time") << QString::fromUtf8(
            "[{\"uid\":\"u\",\"email\":\"\",\"displayName\":\"\",\"colorName\":\"c\",\"refreshToken\":\"t\","
            "\"lastUsed\":\"ieri\"}]");
        // The valid entry comes first here too, so skipping the stray number and keeping the rest
        // would fail the test.
        QTest::newRow("an entry that is not an object") << QStringLiteral("[%1, 3]").arg(QLatin1String(kValidEntry));
        QTest::newRow("trailing garbage") << QStringLiteral("[%1]x").arg(QLatin1String(kValidEntry));
    }

    void damagedValuesReadAsEmpty()
    {
        QFETCH(QString, text);
        QVERIFY(SavedAccount::listFromJson(text).isEmpty());
    }

    void extraKeysAreIgnored()
    {
        // Starting from a valid entry leaves the added key as the only difference, so a refusal
        // could only come from it.
        QJsonObject object = QJsonDocument::fromJson(kValidEntry).object();
        object.insert("pinned", true);
        const auto read = SavedAccount::fromJson(object);
        QVERIFY(read);
        QCOMPARE(read->colorName, QStringLiteral("blue"));
    }

    void initials_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("initials");
        QTest::newRow("two words") << "casa blu"
                                   << "CB";
        QTest::newRow("three words give two") << "casa blu mare"
                                              << "CB";
        QTest::newRow("one word") << "casa"
                                  << "C";
        QTest::newRow("blank") << "   "
                               << "?";
        QTest::newRow("empty") << ""
                               << "?";
        QTest::newRow("runs of white space") << "  anna \t\n maria  "
                                             << "AM";
        // For an address only the part before the @ counts, and it is split at separators:
        // casa.blu gives the words casa and blu, hence CB. The rows below show that underscores
        // and hyphens separate too, and that runs of them make no empty words.
        QTest::newRow("e-mail with dotted local part") << "casa.blu@example.org"
                                                       << "CB";
        QTest::newRow("e-mail with a plain local part") << "casa@example.org"
                                                        << "C";
        QTest::newRow("e-mail with runs of separators") << "anna__-.maria@x.it"
                                                        << "AM";
        QTest::newRow("starts with @") << "@example.org"
                                       << "?";
        QTest::newRow("only separators before @") << "._-@x.it"
                                                  << "?";
        // The space keeps this label from being read as an address, so it is split at white space
        // and the second word contributes its first character, the @ itself.
        QTest::newRow("two words with @ are not an address") << "anna @home"
                                                             << "A@";
        QTest::newRow("non-ASCII letter")
            << QString::fromUtf16(u"\u00e9lodie durand") << QString::fromUtf16(u"\u00c9D");
        // This letter takes two UTF-16 units. Taking a single QChar would cut the pair in half and
        // give an invalid string.
        QTest::newRow("astral character stays whole")
            << QString::fromUtf16(u"\U0001D4D0bc") << QString::fromUtf16(u"\U0001D4D0");
    }

    void initials()
    {
        QFETCH(QString, label);
        QTEST(accountInitials(label), "initials");
    }

    void displayName_data()
    {
        QTest::addColumn<QByteArray>("metadata");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("name");
        QTest::newRow("displayName first")
            << QByteArray("{\"displayName\":\"Anna\",\"full_name\":\"Anna Rossi\"}") << "a@x.it"
            << "Anna";
        QTest::newRow("kept untrimmed") << QByteArray("{\"displayName\":\" Anna \"}") << "a@x.it"
                                        << " Anna ";
        QTest::newRow("full_name next") << QByteArray("{\"full_name\":\"Anna Rossi\",\"name\":\"AR\"}") << "a@x.it"
                                        << "Anna Rossi";
        QTest::newRow("name last") << QByteArray("{\"name\":\"AR\"}") << "a@x.it"
                                   << "AR";
        // A blank displayName ends the search: the result is the e-mail, although full_name holds
        // a usable name. The same goes for the number in the next row, whereas null lets the
        // search go on to the later keys.
        QTest::newRow("blank displayName gives the e-mail")
            << QByteArray("{\"displayName\":\"  \",\"full_name\":\"Anna Rossi\"}") << "a@x.it"
            << "a@x.it";
        QTest::newRow("non-text gives the e-mail") << QByteArray("{\"displayName\":42,\"name\":\"AR\"}") << "a@x.it"
                                                   << "a@x.it";
        QTest::newRow("null counts as absent") << QByteArray("{\"displayName\":null,\"name\":\"AR\"}") << "a@x.it"
                                               << "AR";
        QTest::newRow("nothing: e-mail") << QByteArray("{}") << "a@x.it"
                                         << "a@x.it";
        // With neither a name nor an e-mail the fixed text Utente is used, so the label is not
        // left empty.
        QTest::newRow("nothing and no e-mail") << QByteArray("{}") << ""
                                               << "Utente";
    }

    void displayName()
    {
        QFETCH(QByteArray, metadata);
        QFETCH(QString, email);
        QTEST(displayNameFor(QJsonDocument::fromJson(metadata).object(), email), "name");
    }
};

QTEST_GUILESS_MAIN(TestSavedAccounts)
#include "tst_saved_accounts.moc"
