/*
 * Tests a list of rows that is fetched as a snapshot and then kept current by changes from a
 * realtime channel. A scripted server plays the other end of the socket, and SnapshotSource plays
 * the table request, so each test decides when a join is accepted, a change arrives or a snapshot
 * completes. A fetch is made at start and another after each accepted join. The request count, the
 * connection count and the list of emitted rows therefore tell how far the stream has come, and
 * tests wait on them instead of sleeping.
 */
#include "backend/client/kept_rows.h"
#include "backend/client/live_rows.h"
#include "backend/client/realtime_channel.h"
#include "backend/client/realtime_client.h"
#include "core/async/next_emission.h"
#include "support/scripted_phoenix_server.h"

#include <QTest>
#include <QUrlQuery>

// Holds a snapshot request until the test lets it through, so changes can arrive while
// the rows are being fetched.
class SnapshotSource : public QObject
{
    Q_OBJECT

public:
    QJsonArray rows;
    // While set, a new fetch stops before it reads rows. A fetch that is already waiting is let go
    // only by release().
    bool hold = false;
    // Raised before a fetch waits, so a test can see that a request has begun although it is still
    // held.
    int requests = 0;

    // rows is read after the wait, not before it. A test can therefore change the rows while a
    // request is held, and that request will return the new ones.
    QCoro::Task<QJsonArray> fetch()
    {
        ++requests;
        if (hold)
            co_await nextEmission(this, &SnapshotSource::released);
        co_return QJsonArray(rows); // a copy: GCC 12 would move from the member
    }

    void release()
    {
        // Cleared before the signal, not after it: a listener that sets hold again while the fetch
        // completes, as one test does, must not have its hold undone here.
        hold = false;
        emit released();
    }

signals:
    void released();
};

namespace {
QJsonObject row(int id, const QString &provider)
{
    return QJsonObject {{QStringLiteral("id"), id}, {QStringLiteral("uid"), QStringLiteral("u1")},
        {QStringLiteral("provider"), provider}};
}

// Flattens rows to text such as "1:old", keeping their order. Comparisons therefore check position
// as well as content, and a row without a provider shows as "2:".
QStringList providersOf(const QList<QJsonObject> &rows)
{
    QStringList result;
    for (const QJsonObject &r : rows)
        result.append(QStringLiteral("%1:%2")
                          .arg(r.value(QStringLiteral("id")).toInt())
                          .arg(r.value(QStringLiteral("provider")).toString()));
    return result;
}

// Both the subscription a test expects in the join message and the one its streams and probe
// channels ask for.
const QJsonObject kBinding {{QStringLiteral("event"), QStringLiteral("*")},
    {QStringLiteral("schema"), QStringLiteral("public")}, {QStringLiteral("table"), QStringLiteral("passwords")},
    {QStringLiteral("filter"), QStringLiteral("uid=eq.u1")}};
// The id the scripted server assigns to the binding when it accepts a join. Changes must carry it
// to be taken as belonging to that binding.
constexpr qint64 kBindingId = 7;
} // namespace

class TestLiveRows : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        // Declared first because the realtime client is constructed with this server's URL.
        // Members are destroyed in reverse order, so the stream goes before the client, the source
        // and the kept rows it works with.
        ScriptedPhoenixServer server;
        // Read through the provider lambda whenever the client asks for a token, so a new value
        // takes effect at the next join.
        QString token = QStringLiteral("token-1");
        SnapshotSource source;
        RealtimeClient realtime;
        KeptRows<QJsonObject> kept {[](const QJsonObject &row) { return row; }};
        // Empty until start(), so a test can prepare the source first, and resettable, so a test
        // can drop the stream while the client lives on.
        std::unique_ptr<LiveRows> rows;
        QList<QStringList> emitted;

        Fixture()
            : realtime(server.url(), QStringLiteral("sb_publishable_key"),
                [this]() -> QCoro::Task<QString> { co_return QString(token); })
        {
            // The long first value keeps heartbeats out of the tests that are not about them. The
            // heartbeat test sets a short one.
            realtime.setTimings({60000, {10, 10}});
        }

        void start()
        {
            rows = std::make_unique<LiveRows>(realtime, QStringLiteral("passwords:1"), kBinding, QStringLiteral("id"),
                [this] { return source.fetch(); });
            // Set before the handler below is connected, since that handler reads the rows from
            // kept and not from the signal.
            rows->keepIn(kept);
            QObject::connect(
                rows.get(), &LiveRows::rowsChanged, rows.get(), [this] { emitted.append(providersOf(kept.rows())); });
        }

        // Waits for the n-th join and accepts it.
        PhoenixMessage acceptJoin(int n)
        {
            // n counts the joins the server has received since the fixture began, over all topics
            // and connections. A probe's join or the one after a reconnect is therefore number 2.
            // The newest join is the one accepted, so joins have to be accepted one at a time.
            // Failure is thrown because QVERIFY cannot be used in a function that returns a value.
            if (!QTest::qWaitFor([&] { return server.count(QStringLiteral("phx_join")) >= n; }))
                throw std::runtime_error("no join");
            const PhoenixMessage join = *server.last(QStringLiteral("phx_join"));
            server.acceptJoin(join, kBindingId);
            return join;
        }
    };

private slots:
    void joinsWithTheBindingAndTheUsersToken()
    {
        Fixture f;
        f.start();
        const PhoenixMessage join = f.acceptJoin(1);
        QCOMPARE(join.topic, QStringLiteral("realtime:passwords:1"));
        QCOMPARE(join.ref, join.joinRef);
        QCOMPARE(join.payload.value(QStringLiteral("access_token")).toString(), QStringLiteral("token-1"));
        QCOMPARE(
            join.payload.value(QStringLiteral("config")).toObject().value(QStringLiteral("postgres_changes")).toArray(),
            QJsonArray {kBinding});
        const QUrlQuery query(f.server.lastRequestUrl);
        QCOMPARE(query.queryItemValue(QStringLiteral("apikey")), QStringLiteral("sb_publishable_key"));
        QCOMPARE(query.queryItemValue(QStringLiteral("vsn")), QStringLiteral("1.0.0"));
    }

    // The race the stream exists to win: changes committed while the snapshot is on its
    // way are replayed over it by primary key, whether or not the snapshot saw them.
    void changesDuringTheSnapshotAreReplayedOverIt()
    {
        Fixture f;
        f.source.rows = {row(1, "old"), row(2, "doomed"), row(4, "seen")};
        f.start();
        QTRY_COMPARE(f.emitted.size(), 1); // shown before the socket is even open
        // Set after the first rows have shown and before the join is accepted, so it holds only
        // the fetch that the join starts.
        f.source.hold = true;
        const PhoenixMessage join = f.acceptJoin(1);
        QTRY_COMPARE(f.source.requests, 2);
        // Frames are handled in order: once the probe's change is seen, so are the ones before it.
        RealtimeChannel *probe = f.realtime.channel(QStringLiteral("probe"), kBinding);
        bool probed = false;
        connect(probe, &RealtimeChannel::change, this, [&] { probed = true; });
        const PhoenixMessage probeJoin = f.acceptJoin(2);

        // Over the snapshot 1:old, 2:doomed, 4:seen these changes edit row 1 in its place, remove
        // row 2 and append row 3. Row 4 arrives a second time and must replace itself instead of
        // appearing twice. Row 9 carries another binding id and must not appear at all.
        f.server.sendChange(join.topic, kBindingId, "INSERT", row(3, "new"));
        f.server.sendChange(join.topic, kBindingId, "UPDATE", row(1, "edited"), QJsonObject {{"id", 1}});
        f.server.sendChange(join.topic, kBindingId, "DELETE", {}, QJsonObject {{"id", 2}});
        f.server.sendChange(join.topic, kBindingId, "INSERT", row(4, "seen")); // already in the snapshot
        f.server.sendChange(join.topic, kBindingId + 1, "INSERT", row(9, "another binding"));
        f.server.sendChange(probeJoin.topic, kBindingId, "INSERT", row(100, "probe"));
        QTRY_VERIFY(probed);
        // The changes have arrived by now, yet nothing new may be shown before the snapshot they
        // belong on.
        QCOMPARE(f.emitted.size(), 1);

        f.source.release();
        QTRY_COMPARE(f.emitted.size(), 2);
        QCOMPARE(f.emitted.last(), (QStringList {"1:edited", "4:seen", "3:new"}));

        // With the snapshot in place, a change is applied directly and needs no further fetch.
        f.server.sendChange(join.topic, kBindingId, "DELETE", {}, QJsonObject {{"id", 4}});
        QTRY_COMPARE(f.emitted.size(), 3);
        QCOMPARE(f.emitted.last(), (QStringList {"1:edited", "3:new"}));
    }

    // A screen's first rows do not wait for the socket: when it joins while they are on
    // their way, the fetch the join asks for comes after, and the first rows show at once.
    void firstRowsDoNotWaitForTheFetchTheJoinAsksFor()
    {
        Fixture f;
        f.source.rows = {row(1, "first")};
        f.source.hold = true;
        f.start();
        // The first fetch must be waiting before the join is accepted, otherwise the two would not
        // overlap.
        QTRY_COMPARE(f.source.requests, 1);
        f.acceptJoin(1);
        // Frames are handled in order: once the probe has joined, so has the stream.
        RealtimeChannel *probe = f.realtime.channel(QStringLiteral("probe"), kBinding);
        bool probeJoined = false;
        connect(probe, &RealtimeChannel::joined, this, [&] { probeJoined = true; });
        f.acceptJoin(2);
        QTRY_VERIFY(probeJoined);

        // The join's fetch is held too, so what shows can only be the first one's rows.
        connect(f.rows.get(), &LiveRows::rowsChanged, this, [&] { f.source.hold = true; });
        // Lets the first fetch finish. The handler above sets hold again as soon as its rows show,
        // which stops the join's fetch in turn.
        f.source.release();
        QTRY_COMPARE(f.emitted, (QList<QStringList> {{"1:first"}}));
        QTRY_COMPARE(f.source.requests, 2);
        // Changed while the second request is held, so the two emissions can be told apart by
        // their content.
        f.source.rows = {row(1, "first"), row(2, "second")};
        f.source.release();
        QTRY_COMPARE(f.emitted.size(), 2);
        QCOMPARE(f.emitted.last(), (QStringList {"1:first", "2:second"}));
    }

    void reconnectsAndFetchesWhatWasMissed()
    {
        Fixture f;
        f.source.rows = {row(1, "a")};
        f.start();
        f.acceptJoin(1);
        QTRY_COMPARE(f.source.requests, 2);
        // Both early emissions, from the start and from the join, must be over before the
        // connection drops. The third can then only come from the reconnect.
        QTRY_COMPARE(f.emitted.size(), 2);

        // No change message is sent for row 2, so only a new fetch after the rejoin can bring it
        // in.
        f.source.rows = {row(1, "a"), row(2, "written while offline")};
        f.server.dropConnection();
        QTRY_COMPARE(f.server.connections, 2);
        f.acceptJoin(2);
        QTRY_COMPARE(f.emitted.size(), 3);
        QCOMPARE(f.emitted.last(), (QStringList {"1:a", "2:written while offline"}));
    }

    void unansweredHeartbeatMeansReconnect()
    {
        Fixture f;
        // Generous next to a loopback round trip, so an answered heartbeat is never late.
        f.realtime.setTimings({400, {10}});
        f.start();
        f.acceptJoin(1);
        // A second heartbeat on the same connection shows that the first was answered and
        // accepted.
        QTRY_VERIFY_WITH_TIMEOUT(f.server.count(QStringLiteral("heartbeat")) >= 2, 10000);
        QCOMPARE(f.server.connections, 1);
        QCOMPARE(f.server.last(QStringLiteral("heartbeat"))->topic, QStringLiteral("phoenix"));

        // The socket stays open and only the answers stop, so the client has to notice the silence
        // by itself.
        f.server.answerHeartbeats = false;
        QTRY_COMPARE_WITH_TIMEOUT(f.server.connections, 2, 10000);
    }

    void expiredTokenRejoinsWithTheNewOne()
    {
        Fixture f;
        f.start();
        const PhoenixMessage join = f.acceptJoin(1);
        QTRY_COMPARE(f.source.requests, 2);

        // Replaced before the channel is closed, because the client asks for the token when it
        // joins again.
        f.token = QStringLiteral("token-2");
        f.server.send({join.topic, "system",
            QJsonObject {{"extension", "system"}, {"status", "error"}, {"message", "Token has expired 3 seconds ago"},
                {"channel", "passwords:1"}},
            std::nullopt, join.joinRef});
        f.server.send({join.topic, "phx_close", {}, join.joinRef, join.joinRef});
        const PhoenixMessage rejoin = f.acceptJoin(2);
        QCOMPARE(rejoin.payload.value(QStringLiteral("access_token")).toString(), QStringLiteral("token-2"));
        QTRY_VERIFY(f.source.requests >= 3);
        // Only the channel is joined again; the socket it runs on must stay the same.
        QCOMPARE(f.server.connections, 1);
    }

    void newTokenIsPushedToJoinedChannels()
    {
        Fixture f;
        f.start();
        const PhoenixMessage join = f.acceptJoin(1);
        QTRY_COMPARE(f.emitted.size(), 2);

        // The token goes out as a message on the joined channel, under the join reference of the
        // existing join, so the channel does not have to be joined again.
        f.realtime.setAccessToken(QStringLiteral("token-3"));
        QTRY_VERIFY(f.server.last(QStringLiteral("access_token")).has_value());
        const PhoenixMessage push = *f.server.last(QStringLiteral("access_token"));
        QCOMPARE(push.topic, join.topic);
        QCOMPARE(push.joinRef, join.joinRef);
        QCOMPARE(push.payload.value(QStringLiteral("access_token")).toString(), QStringLiteral("token-3"));
    }

    void connectAgainOnDemand()
    {
        Fixture f;
        f.start();
        f.acceptJoin(1);
        QTRY_COMPARE(f.source.requests, 2);

        // The connection is healthy at this point, so a second one can only come from this call.
        f.realtime.reconnect();
        QTRY_COMPARE(f.server.connections, 2);
        f.acceptJoin(2);
        QTRY_COMPARE(f.source.requests, 3);
    }

    void truncatedChangeMeansFetchAgain()
    {
        Fixture f;
        f.source.rows = {row(1, "a")};
        f.start();
        const PhoenixMessage join = f.acceptJoin(1);
        QTRY_COMPARE(f.emitted.size(), 2);

        f.source.rows = {row(1, "a"), row(2, "big")};
        // The change holds nothing but the id and an error. Merging it as it stands would show
        // "2:" with no provider, so the stream has to fetch the rows again to get "2:big".
        f.server.sendChange(
            join.topic, kBindingId, "INSERT", QJsonObject {{"id", 2}}, {}, QJsonArray {"Error 413: Payload Too Large"});
        QTRY_COMPARE(f.emitted.size(), 3);
        QCOMPARE(f.emitted.last(), (QStringList {"1:a", "2:big"}));
    }

    void leavesWhenDropped()
    {
        Fixture f;
        f.start();
        const PhoenixMessage join = f.acceptJoin(1);
        // The join's fetch has begun, so the client has handled the accepted join before the
        // stream is dropped.
        QTRY_COMPARE(f.source.requests, 2);
        // Destroying the stream must tell the server to stop sending for its topic, even though
        // the client and its socket live on.
        f.rows.reset();
        QTRY_VERIFY(f.server.last(QStringLiteral("phx_leave")).has_value());
        QCOMPARE(f.server.last(QStringLiteral("phx_leave"))->topic, join.topic);
    }
};

QTEST_GUILESS_MAIN(TestLiveRows)
#include "tst_live_rows.moc"
