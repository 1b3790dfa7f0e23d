/*
 * Drives the range lookup and the check over many entries against a local HTTP server that records
 * its requests. RangeServer hands out canned bodies by hash prefix, so the tests can compare both
 * the parsed result and what was sent. A lookup gives a count, 0 for a password that is not
 * listed, or nullopt when it failed, and the tests keep those last two apart. checkForBreaches
 * runs on the same service, with its pause injected so that no real time passes.
 */
#include "backend/breach/hibp_pwned_passwords_service.h"
#include "core/health/breach_check.h"
#include "core/health/pwned_range.h"
#include "recording_http_server.h"

#include <QHash>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// SHA-1("password") = 5BAA6 1E4C9B93F3F0682250B6CF8331B7EE68FD8
const QByteArray kPasswordPrefix = "5BAA6";
const QByteArray kPasswordSuffix = "1EC41E8670B0E3FBB137F773CF1EC821A1D";

// A range answer as the service sends it: CRLF line ends, decoy lines with count 0.
QByteArray paddedAnswer(const QByteArray &matchLine)
{
    // The wanted line sits between decoys, so a hit needs a scan past other suffixes, and the last
    // line has no CRLF.
    return "0018A45C4D1DEF81644B54AB7F969B88D65:1\r\n"
           "00D4F6E8FA6EECAD2A3AA415EEC418D38EC:0\r\n"
        + matchLine
        + "\r\n"
          "011053FD0102E94D6AE2F8B83D76FAF94F6:0\r\n"
          "012A7CA357541F0AC487871FEEC1891C49C:2";
}

Passwords entry(qint64 id, const QString &password)
{
    Passwords p;
    p.id = id;
    p.provider = QStringLiteral("site%1").arg(id);
    p.password = password;
    return p;
}

// Serves fixed answers per range prefix; 404 for any other address.
class RangeServer
{
public:
    QHash<QByteArray, RecordingHttpServer::Response> answers;
    bool hang = false;
    // The handler captures this and reads answers and hang, so those are declared first and
    // outlive the server, and the object must stay where it was built.
    RecordingHttpServer server {
        [this](const RecordingHttpServer::Request &request) -> std::optional<RecordingHttpServer::Response> {
            if (hang)
                return std::nullopt;
            // The path "/range/5BAA6" gives "5BAA6". For another path the cut means nothing, but
            // the test below rejects it before use.
            const QByteArray prefix = request.target.mid(QByteArray("/range/").size());
            if (!request.target.startsWith("/range/") || !answers.contains(prefix))
                return RecordingHttpServer::Response {404, {}};
            return answers.value(prefix);
        }};

    QString rangeBase() const { return server.baseUrl().toString() + QStringLiteral("/range/"); }
};

} // namespace

class TestHibpBreachCheck : public QObject
{
    Q_OBJECT

private slots:
    void rangeAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("count"); // -1: none

        QTest::newRow("upper-case line") << paddedAnswer(kPasswordSuffix + ":3861493") << 200 << qint64(3861493);
        QTest::newRow("lower-case suffix") << paddedAnswer(kPasswordSuffix.toLower() + ":42") << 200 << qint64(42);
        QTest::newRow("blanks around suffix and count")
            << paddedAnswer("  " + kPasswordSuffix + " :  7 ") << 200 << qint64(7);
        QTest::newRow("padding line with count 0") << paddedAnswer(kPasswordSuffix + ":0") << 200 << qint64(0);
        QTest::newRow("not listed") << paddedAnswer("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF:9") << 200 << qint64(0);
        QTest::newRow("count not a number") << paddedAnswer(kPasswordSuffix + ":many") << 200 << qint64(0);
        QTest::newRow("LF line ends") << QByteArray("AAAA:1\n" + kPasswordSuffix + ":5\n") << 200 << qint64(5);
        QTest::newRow("lone CR line ends") << QByteArray("AAAA:1\r" + kPasswordSuffix + ":6\r") << 200 << qint64(6);
        // The suffix must fill the line up to the colon; a plain search for it in the body would
        // give 8 here.
        QTest::newRow("suffix only as part of a line")
            << QByteArray("X" + kPasswordSuffix + ":8\r\n") << 200 << qint64(0);
        QTest::newRow("empty answer") << QByteArray() << 200 << qint64(0);
        // The body does hold a match with count 5, so -1 shows that the status decides and the
        // body is not used.
        QTest::newRow("service unavailable") << paddedAnswer(kPasswordSuffix + ":5") << 503 << qint64(-1);
        QTest::newRow("not found") << QByteArray() << 404 << qint64(-1);
    }

    void rangeAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(qint64, count);
        RangeServer range;
        range.answers.insert(kPasswordPrefix, {status, body});
        QNetworkAccessManager client;
        HibpPwnedPasswordsService service(client, range.rangeBase());
        const std::optional<qint64> result = QCoro::waitFor(service.breachCountFor(QStringLiteral("password")));
        // Turns nullopt into -1, which is no valid count, so a failed lookup cannot pass for a
        // count of 0.
        QCOMPARE(result.value_or(-1), count);

        // Only the prefix leaves the device, with the padding header, in one plain GET.
        QCOMPARE(range.server.requests().size(), 1);
        const RecordingHttpServer::Request &request = range.server.requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.target, "/range/" + kPasswordPrefix);
        QCOMPARE(request.header("Add-Padding"), QByteArray("true"));
        QVERIFY(request.body.isEmpty());
        for (const auto &[name, value] : request.headers) {
            // Looks for the full suffix, for its first eight characters in upper case so that a
            // lower-case hash is caught too, and for the plain password.
            QVERIFY2(!value.contains(kPasswordSuffix) && !value.toUpper().contains("1E4C9B93")
                    && !value.contains("password"),
                name.constData());
        }
    }

    void hashesTheUtf8Bytes()
    {
        // SHA-1 of the UTF-8 bytes of "pàsswörd" (its Latin-1 bytes would give 234ED...).
        const PwnedHashParts parts = pwnedHashParts(QString::fromUtf16(u"p\u00e0ssw\u00f6rd"));
        QCOMPARE(parts.prefix, QStringLiteral("A040F"));
        QCOMPARE(parts.suffix, QStringLiteral("81A985F2AE47DEC14673FF6790563DAA19C"));
    }

    void aServerThatNeverAnswersIsAFailedLookup()
    {
        RangeServer range;
        range.hang = true;
        QNetworkAccessManager client;
        HibpPwnedPasswordsService service(client, range.rangeBase(), 300ms);
        QCOMPARE(QCoro::waitFor(service.breachCountFor(QStringLiteral("password"))), std::nullopt);
        // One recorded request shows that the server was reached, so nullopt came from the 300 ms
        // limit and not from a failed connection. It also rules out a retry.
        QCOMPARE(range.server.requests().size(), 1);
    }

    void noServerIsAFailedLookup()
    {
        // The inner block destroys the server but keeps its address, which gives a well-formed URL
        // with nothing listening behind it.
        QString closedBase;
        {
            RangeServer range;
            closedBase = range.rangeBase();
        }
        QNetworkAccessManager client;
        HibpPwnedPasswordsService service(client, closedBase);
        QCOMPARE(QCoro::waitFor(service.breachCountFor(QStringLiteral("password"))), std::nullopt);
    }

    // Three entries share "password", one has another, one has none; the other password's
    // lookup fails with 503 in the second run.
    void checkLooksUpEachPasswordOnce_data()
    {
        QTest::addColumn<bool>("otherFails");
        QTest::newRow("both answered") << false;
        QTest::newRow("second lookup fails") << true;
    }

    void checkLooksUpEachPasswordOnce()
    {
        QFETCH(bool, otherFails);
        const QString other = QStringLiteral("Other#Pass1");
        const PwnedHashParts otherParts = pwnedHashParts(other);
        RangeServer range;
        range.answers.insert(kPasswordPrefix, {200, paddedAnswer(kPasswordSuffix + ":12")});
        // The failing run keeps the same body and changes only the status.
        range.answers.insert(
            otherParts.prefix.toLatin1(), {otherFails ? 503 : 200, paddedAnswer(otherParts.suffix.toLatin1() + ":0")});

        QNetworkAccessManager client;
        HibpPwnedPasswordsService service(client, range.rangeBase());
        QList<QPair<int, int>> progress;
        QList<std::chrono::milliseconds> pauses;
        int requestsAtPause = -1;
        // Replaces the real delay: it notes the requested length and how many requests had gone
        // out, then finishes at once. It captures locals by reference, so it must live until
        // waitFor returns.
        const auto pause = [&](std::chrono::milliseconds d) -> QCoro::Task<> {
            pauses.append(d);
            requestsAtPause = int(range.server.requests().size());
            co_return;
        };
        const QList<Passwords> entries {
            entry(1, "password"), entry(2, other), entry(3, ""), entry(4, "password"), entry(5, "password")};
        const QList<BreachCheckOutcome> outcomes = QCoro::waitFor(checkForBreaches(
            entries,
            [&](int done, int total) {
                progress.append({done, total});
            },
            service, pause));

        QCOMPARE(range.server.requests().size(), 2);
        QCOMPARE(range.server.requests().at(0).target, "/range/" + kPasswordPrefix);
        QCOMPARE(range.server.requests().at(1).target, "/range/" + otherParts.prefix.toLatin1());
        // The total counts distinct non-empty passwords, so five entries give 2, and a failed
        // lookup still counts as done.
        QCOMPARE(progress, (QList<QPair<int, int>> {{1, 2}, {2, 2}}));
        QCOMPARE(pauses, QList<std::chrono::milliseconds> {120ms});
        QCOMPARE(requestsAtPause, 1); // the pause falls between the two requests

        QCOMPARE(outcomes.size(), 4);
        // Entries that share a password stand together: 1, 4 and 5 with "password", then 2. Entry
        // 3 has no password and gets no outcome.
        const QList<qint64> order {1, 4, 5, 2};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(outcomes.at(i).entry.id, order.at(i));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(outcomes.at(i).breachCount, 12);
            QVERIFY(outcomes.at(i).isBreached());
        }
        const BreachCheckOutcome &last = outcomes.at(3);
        // A failed lookup yields an error text and no count, an answered one a count and no error,
        // so "not found" and "could not be checked" stay distinct. The 503 leaves the outcomes of
        // the first password intact.
        if (otherFails) {
            QCOMPARE(last.error, QStringLiteral("Controllo non riuscito"));
            QCOMPARE(last.breachCount, std::nullopt);
        } else {
            QCOMPARE(last.error, std::nullopt);
            QCOMPARE(last.breachCount, 0);
        }
        QVERIFY(!last.isBreached());
    }

    void onlyEmptyPasswordsMeanNoRequest()
    {
        RangeServer range;
        QNetworkAccessManager client;
        HibpPwnedPasswordsService service(client, range.rangeBase());
        // The callbacks raise these counters, so zeros at the end show that entries without a
        // password cause neither progress nor a pause.
        int progressCalls = 0;
        int pauses = 0;
        const auto outcomes = QCoro::waitFor(checkForBreaches(
            {entry(1, ""), entry(2, "")}, [&](int, int) { ++progressCalls; }, service,
            [&](std::chrono::milliseconds) -> QCoro::Task<> {
                ++pauses;
                co_return;
            }));
        QVERIFY(outcomes.isEmpty());
        QCOMPARE(progressCalls, 0);
        QCOMPARE(pauses, 0);
        QVERIFY(range.server.requests().isEmpty());
    }
};

// Sets up a QCoreApplication, which is enough for the event loop and the network and needs no
// display. The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestHibpBreachCheck)
#include "tst_hibp_breach_check.moc"
