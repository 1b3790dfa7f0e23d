/*
 * Checks how Passwords and Users are built from JSON rows and turned back into JSON: which columns
 * are required, which may be null or missing, and that a wrong type raises RecordTypeError instead
 * of becoming a default value. The refusal tests start from a valid row and spoil one column at a
 * time, so the exception can only come from that column. The JSON is written as text and parsed by
 * row() before it reaches the records.
 */
#include "core/vault/passwords.h"
#include "core/vault/record_type_error.h"
#include "core/vault/users.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// A text that does not parse gives an empty object without any error, so a typing mistake in a
// literal shows up as missing columns.
QJsonObject row(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// A valid row that the tests read as it is or spoil in one place. The texts e1 to e5 all differ,
// so two columns read into each other's fields would be noticed.
const char *kFullPasswordsRow = R"({"id": 7, "uid": "u-1", "username": "e1", "provider": "e2",
    "password": "e3", "notes": "e4", "category": "e5", "creato": "2024-05-01T10:00:00+00:00"})";

} // namespace

class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void passwordsFromJsonKeepsEveryField()
    {
        const Passwords entry = Passwords::fromJson(row(kFullPasswordsRow));
        QCOMPARE(entry.id, std::optional<qint64>(7));
        QCOMPARE(entry.username, QStringLiteral("e1"));
        QCOMPARE(entry.provider, QStringLiteral("e2"));
        QCOMPARE(entry.password, QStringLiteral("e3"));
        QCOMPARE(entry.notes, QStringLiteral("e4"));
        QCOMPARE(entry.category, QStringLiteral("e5"));
        QCOMPARE(entry.creato, std::optional<QString>(QStringLiteral("2024-05-01T10:00:00+00:00")));
    }

    void passwordsFromJsonLeavesOptionalFieldsAbsent_data()
    {
        QTest::addColumn<QByteArray>("json");
        // For id and creato a null and a missing column mean the same. Notes are required, but may
        // be empty.
        QTest::newRow("null id and creato")
            << QByteArray(R"({"id": null, "username": "a", "provider": "b", "password": "c",
                             "notes": "", "category": "d", "creato": null})");
        QTest::newRow("missing id and creato")
            << QByteArray(R"({"username": "a", "provider": "b", "password": "c", "notes": "", "category": "d"})");
    }

    void passwordsFromJsonLeavesOptionalFieldsAbsent()
    {
        QFETCH(QByteArray, json);
        const Passwords entry = Passwords::fromJson(row(json.constData()));
        QVERIFY(!entry.id.has_value());
        QVERIFY(!entry.creato.has_value());
        QCOMPARE(entry.notes, QString());
    }

    // Every required text column, and the two optional ones, refuse a wrong type.
    void passwordsFromJsonRefusesWrongTypes_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QJsonValue>("value");
        const QStringList texts {"username", "provider", "password", "notes", "category"};
        // Five columns with three faults each give fifteen rows. Unlike id and creato, a text
        // column may be neither missing nor null.
        for (const QString &column : texts) {
            // Undefined is not a value a JSON row can hold; here it tells the slot below to remove
            // the column.
            QTest::addRow("%s missing", qPrintable(column)) << column << QJsonValue(QJsonValue::Undefined);
            QTest::addRow("%s null", qPrintable(column)) << column << QJsonValue(QJsonValue::Null);
            QTest::addRow("%s number", qPrintable(column)) << column << QJsonValue(12);
        }
        QTest::newRow("id text") << "id" << QJsonValue("7");
        // A JSON number may have a fraction, an id may not: 7.5 is refused and not cut to 7.
        QTest::newRow("id fraction") << "id" << QJsonValue(7.5);
        QTest::newRow("id bool") << "id" << QJsonValue(true);
        QTest::newRow("creato number") << "creato" << QJsonValue(20240501);
    }

    void passwordsFromJsonRefusesWrongTypes()
    {
        QFETCH(QString, column);
        QFETCH(QJsonValue, value);
        QJsonObject bad = row(kFullPasswordsRow);
        // Missing and null are two separate faults: only Undefined removes the column, while Null
        // is inserted as a real JSON null.
        if (value.isUndefined())
            bad.remove(column);
        else
            bad.insert(column, value);
        QVERIFY_THROWS_EXCEPTION(RecordTypeError, Passwords::fromJson(bad));
    }

    void passwordsToJsonHoldsOnlyTheFiveTexts()
    {
        // The source row also has id, uid and creato, and none of the three may appear in what is
        // written.
        const QJsonObject json = Passwords::fromJson(row(kFullPasswordsRow)).toJson();
        QStringList keys = json.keys();
        // Sorted so that the comparison checks which keys there are and not the order they come
        // in.
        keys.sort();
        QCOMPARE(keys, QStringList({"category", "notes", "password", "provider", "username"}));
        QCOMPARE(json.value("password").toString(), QStringLiteral("e3"));
        QCOMPARE(json.value("category").toString(), QStringLiteral("e5"));
    }

    void passwordsListFailsAsAWhole()
    {
        // The same row twice, with the same id: reading a list does not refuse duplicates.
        QJsonArray rows {row(kFullPasswordsRow), row(kFullPasswordsRow)};
        QCOMPARE(Passwords::listFromJson(rows).size(), 2);

        QJsonObject bad = row(kFullPasswordsRow);
        bad.insert("notes", QJsonValue::Null);
        // The two good rows in front do not help: the call throws and returns no partial list.
        rows.append(bad);
        QVERIFY_THROWS_EXCEPTION(RecordTypeError, Passwords::listFromJson(rows));
        // An element that is not an object at all raises the same exception as a bad column.
        QVERIFY_THROWS_EXCEPTION(RecordTypeError, Passwords::listFromJson(QJsonArray {42}));
    }

    void usersRoundTrip()
    {
        const Users user = Users::fromJson(row(R"({"id": 3, "uid": "u-1", "color": "orange", "dark": true,
            "first": true, "salt": "AAAAAAAAAAAAAAAAAAAAAA==", "creato": null, "nome": "Anna"})"));
        QCOMPARE(user.color, QStringLiteral("orange"));
        QCOMPARE(user.first, true);
        QCOMPARE(user.salt, QStringLiteral("AAAAAAAAAAAAAAAAAAAAAA=="));
        QCOMPARE(user.dark, true);
        QCOMPARE(user.nome, QStringLiteral("Anna"));
        // What toJson() writes must be readable by fromJson() and give an equal user, so a
        // compared field left out on writing would fail here.
        QCOMPARE(Users::fromJson(user.toJson()), user);
        // A row from before the name's column, or of a client that never renamed.
        const Users older = Users::fromJson(row(R"({"color": "blue", "first": false, "salt": "x", "nome": null})"));
        QCOMPARE(older.dark, std::nullopt);
        QCOMPARE(older.nome, std::nullopt);
        // Only color, first and salt are written. Absent optional values are left out and not
        // written as null.
        QCOMPARE(older.toJson().size(), 3);
    }

    void usersFromJsonRefusesWrongTypes_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QJsonValue>("value");
        // Salt, color and first are required, so a null is refused, as the rows for salt and first
        // show. The others may be absent, but a value that is present must have the right type.
        QTest::newRow("salt null") << "salt" << QJsonValue(QJsonValue::Null);
        QTest::newRow("salt missing") << "salt" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("color number") << "color" << QJsonValue(1);
        QTest::newRow("first as text") << "first" << QJsonValue("true");
        QTest::newRow("first null") << "first" << QJsonValue(QJsonValue::Null);
        QTest::newRow("id text") << "id" << QJsonValue("3");
        QTest::newRow("uid number") << "uid" << QJsonValue(5);
        QTest::newRow("creato bool") << "creato" << QJsonValue(false);
        QTest::newRow("dark as text") << "dark" << QJsonValue("true");
        QTest::newRow("nome number") << "nome" << QJsonValue(7);
    }

    void usersFromJsonRefusesWrongTypes()
    {
        QFETCH(QString, column);
        QFETCH(QJsonValue, value);
        // Has no creato, dark or nome, so for those rows the insert below adds the column; for the
        // others it replaces a good value.
        QJsonObject bad = row(R"({"id": 3, "uid": "u-1", "color": "blue", "first": false, "salt": "x"})");
        if (value.isUndefined())
            bad.remove(column);
        else
            bad.insert(column, value);
        QVERIFY_THROWS_EXCEPTION(RecordTypeError, Users::fromJson(bad));
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
