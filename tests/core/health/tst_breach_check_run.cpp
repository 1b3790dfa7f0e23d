// The lookups themselves are tested against a real range server in
// tests/backend/breach; this covers what no real service does: a source that breaks its
// promise and throws. The run must carry the failure on that password's entries and go on.
#include "core/health/breach_check.h"

#include <QTest>

#include <stdexcept>

namespace {

class ThrowingForOneService : public PwnedPasswordsService
{
public:
    QCoro::Task<std::optional<qint64>> breachCountFor(QString password) override
    {
        if (password == QStringLiteral("broken"))
            throw std::runtime_error("Exception: lettura interrotta");
        co_return 7;
    }
};

Passwords entry(qint64 id, const QString &password)
{
    Passwords p;
    p.id = id;
    p.password = password;
    return p;
}

} // namespace

class TestBreachCheckRun : public QObject
{
    Q_OBJECT

private slots:
    void aThrowingLookupMarksItsEntriesAndTheRunGoesOn()
    {
        ThrowingForOneService service;
        QList<std::chrono::milliseconds> pauses;
        auto pause = [&](std::chrono::milliseconds d) -> QCoro::Task<> {
            pauses.append(d);
            co_return;
        };
        const QList<BreachCheckOutcome> outcomes = QCoro::waitFor(
            checkForBreaches({entry(1, "broken"), entry(2, "fine"), entry(3, "broken")}, {}, service, pause));
        QCOMPARE(outcomes.size(), 3);
        QCOMPARE(outcomes.at(0).entry.id, 1);
        QCOMPARE(outcomes.at(1).entry.id, 3);
        for (int i : {0, 1}) {
            QCOMPARE(outcomes.at(i).error, QStringLiteral("Exception: lettura interrotta"));
            QCOMPARE(outcomes.at(i).breachCount, std::nullopt);
            QVERIFY(!outcomes.at(i).isBreached());
        }
        QCOMPARE(outcomes.at(2).breachCount, 7);
        QVERIFY(outcomes.at(2).isBreached());
        QCOMPARE(pauses, QList<std::chrono::milliseconds> {std::chrono::milliseconds(120)});
    }
};

QTEST_GUILESS_MAIN(TestBreachCheckRun)
#include "tst_breach_check_run.moc"
