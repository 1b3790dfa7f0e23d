/*
 * Drives the passwords and user streams with a scripted realtime server and a canned snapshot, so
 * no backend is needed. A test sets the snapshot, builds a stream over Fixture::rows(), lets
 * accept() answer the channel join and then pushes inserts, updates and deletes on the topic of
 * that join. The tests count deliveries and errors separately, since a change leads to one or the
 * other. The snapshot is delivered at once and again after the join, so the counts start from two.
 */
#include "backend/client/live_rows.h"
#include "backend/client/realtime_client.h"
#include "backend/supabase/record_streams.h"
#include "support/scripted_phoenix_server.h"

#include <QCoroTask>
#include <QTest>

// The typed streams over live rows: a row that does not convert is an error event, and
// the stream keeps delivering afterwards.
class TestRecordStreams : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        // Declared before the realtime client, whose initialiser asks it for its address; members
        // are built in the order of declaration.
        ScriptedPhoenixServer server;
        QJsonArray snapshot;
        RealtimeClient realtime {
            server.url(), QStringLiteral("key"), []() -> QCoro::Task<QString> { co_return QStringLiteral("token"); }};

        // The loader reads `snapshot` when it is called, so a test must fill it before building
        // the stream, and the fixture must outlive the rows.
        std::unique_ptr<LiveRows> rows(const QString &table)
        {
            const QJsonObject binding {{"event", "*"}, {"schema", "public"}, {"table", table}, {"filter", "uid=eq.u1"}};
            return std::make_unique<LiveRows>(realtime, table, binding, QStringLiteral("id"),
                [this]() -> QCoro::Task<QJsonArray> { co_return QJsonArray(snapshot); });
        }
        // Waits for the join request, so the rows have to exist before this is called. It throws
        // instead of using QVERIFY because it returns a value. The join is handed back for its
        // topic, and the 1 it is accepted with is the number later passed to sendChange().
        PhoenixMessage accept()
        {
            if (!QTest::qWaitFor([&] { return server.last(QStringLiteral("phx_join")).has_value(); }))
                throw std::runtime_error("no join");
            const PhoenixMessage join = *server.last(QStringLiteral("phx_join"));
            server.acceptJoin(join, 1);
            return join;
        }
    };

    // What a passwords stream delivers: its lists and its errors, in order.
    struct Delivered
    {
        PasswordsStream stream;
        QList<QList<Passwords>> lists;
        QStringList errors;

        // The struct is not a QObject, so the stream itself serves as the context of both
        // connections.
        explicit Delivered(std::unique_ptr<LiveRows> rows)
            : stream(std::move(rows))
        {
            connect(&stream, &PasswordsStream::passwordsChanged, &stream,
                [this](const QList<Passwords> &list) { lists.append(list); });
            connect(&stream, &PasswordsStream::error, &stream, [this](const QString &text) { errors.append(text); });
        }
    };

    // Takes id and provider as raw JSON values so that a test can put in a null or a number where
    // the stream expects text.
    static QJsonObject passwordRow(const QJsonValue &id, const QJsonValue &provider)
    {
        return QJsonObject {{"id", id}, {"uid", "u1"}, {"username", "u"}, {"provider", provider}, {"password", "p"},
            {"notes", "n"}, {"category", "c"}, {"creato", "2026-12-14T06:00:00+00:00"}};
    }

private slots:
    void passwordsConvertOrReportAnError()
    {
        Fixture f;
        f.snapshot = {passwordRow(1, "a"), passwordRow(2, "b")};
        Delivered delivered(f.rows(QStringLiteral("passwords")));
        QList<QList<Passwords>> &lists = delivered.lists;
        QStringList &errors = delivered.errors;
        const PhoenixMessage join = f.accept();
        QTRY_COMPARE(lists.size(), 2); // at once, and again once joined
        QCOMPARE(lists.last().size(), 2);
        QCOMPARE(lists.last().at(1).provider, QStringLiteral("b"));
        QCOMPARE(lists.last().at(1).id, std::optional<qint64>(2));

        // The provider is null, so this row does not convert: an error arrives and the number of
        // lists stays at two.
        f.server.sendChange(join.topic, 1, "INSERT", passwordRow(3, QJsonValue::Null));
        QTRY_COMPARE(errors.size(), 1);
        QVERIFY(errors.first().startsWith(QLatin1String("Exception: ")));
        QVERIFY(!errors.first().contains(QLatin1String("u1"))); // names the column, never a value

        // The broken row was kept, not dropped: an update of id 3 mends it, and the third list
        // holds all three entries.
        f.server.sendChange(join.topic, 1, "UPDATE", passwordRow(3, "c"), QJsonObject {{"id", 3}});
        QTRY_COMPARE(lists.size(), 3);
        QCOMPARE(lists.last().size(), 3);
    }

    // A row that does not convert fails the list where it stands; mended, it is back in its
    // place; removed, the list is whole again.
    void aBrokenRowKeepsItsPlaceUntilMendedOrRemoved()
    {
        Fixture f;
        f.snapshot = {passwordRow(1, "a"), passwordRow(2, 42), passwordRow(3, "c")};
        Delivered delivered(f.rows(QStringLiteral("passwords")));
        QList<QList<Passwords>> &lists = delivered.lists;
        QStringList &errors = delivered.errors;
        const PhoenixMessage join = f.accept();
        // Both deliveries of the snapshot fail on the numeric provider of row 2, giving two
        // errors.
        QTRY_COMPARE(errors.size(), 2);
        // No partial list is given out: rows 1 and 3 are held back as long as row 2 is broken.
        QVERIFY(lists.isEmpty());

        f.server.sendChange(join.topic, 1, "UPDATE", passwordRow(2, "b"), QJsonObject {{"id", 2}});
        QTRY_COMPARE(lists.size(), 1);
        QStringList providers;
        for (const Passwords &entry : lists.last())
            providers.append(entry.provider);
        // Row 2 comes back between its neighbours rather than at the end, so mending does not
        // change the order.
        QCOMPARE(providers, (QStringList {"a", "b", "c"}));

        f.server.sendChange(join.topic, 1, "UPDATE", passwordRow(3, QJsonValue::Null), QJsonObject {{"id", 3}});
        QTRY_COMPARE(errors.size(), 3);
        // A delete has no new row; the id in the old record is what tells which one to remove.
        // With the broken row gone, the two others make a full list again.
        f.server.sendChange(join.topic, 1, "DELETE", {}, QJsonObject {{"id", 3}});
        QTRY_COMPARE(lists.size(), 2);
        QCOMPARE(lists.last().size(), 2);
    }

    void userIsTheFirstRowOrNone()
    {
        Fixture f;
        UserStream stream(f.rows(QStringLiteral("preferencies")));
        QList<std::optional<Users>> users;
        QStringList errors;
        connect(&stream, &UserStream::userChanged, this, [&](const std::optional<Users> &user) { users.append(user); });
        connect(&stream, &UserStream::error, this, [&](const QString &text) { errors.append(text); });
        const PhoenixMessage join = f.accept();
        QTRY_COMPARE(users.size(), 2);
        // With an empty snapshot the stream still delivers, giving an empty optional rather than
        // staying silent.
        QVERIFY(!users.last());

        // A null `creato` is accepted here, unlike the null provider of a password row.
        const QJsonObject row {{"id", 5}, {"uid", "u1"}, {"color", "blue"}, {"dark", true}, {"first", false},
            {"salt", "AAAAAAAAAAAAAAAAAAAAAA=="}, {"creato", QJsonValue::Null}};
        f.server.sendChange(join.topic, 1, "INSERT", row);
        QTRY_COMPARE(users.size(), 3);
        QCOMPARE(users.last()->color, QStringLiteral("blue"));
        QCOMPARE(users.last()->first, false);

        QJsonObject broken = row;
        // Text in place of a boolean is an error and is not read as false.
        broken.insert("first", "no");
        f.server.sendChange(join.topic, 1, "UPDATE", broken, QJsonObject {{"id", 5}});
        QTRY_COMPARE(errors.size(), 1);
        // The broken update delivers no user, so the last good one stays the latest.
        QCOMPARE(users.size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestRecordStreams)
#include "tst_record_streams.moc"
