/*
 * Drives the security page's controller, and the rail's score beside it, over entries that are
 * really inserted through a signed-in account, with breach counts answered by a local range
 * server. A test adds entries, opens a page that waits for them to arrive, compares counts and
 * wording, then starts a breach check and waits for it to settle before reading the outcomes.
 * Those outcomes sit in the device's session, not in one page, so a later page finds them and a
 * soft lock drops them. The device is new for each test but the range server is not:
 * findingsThenBreachCheck expects exactly three requests on it, and it runs ahead of the other
 * tests that check breaches.
 */
#include "../support/range_server.h"
#include "../support/signed_in_device.h"
#include "app/health/rail_health_score.h"
#include "app/health/security_health_controller.h"

#include <QTest>

namespace {

const QString master = QStringLiteral("Salute-2026!");
const QString weak = QStringLiteral("password");
// Rated neither weak nor breached, so it is flagged only when two entries hold it; cleanVault
// relies on this by storing it once.
const QString shared = QStringLiteral("Tr0ub4dor&3-Velandra-condivisa");
const QString unique = QStringLiteral("Zq7!uE4#wN9@rT2$-unica");

QStringList titlesOf(const QVariantList &sections)
{
    QStringList titles;
    for (const QVariant &section : sections)
        titles << section.toMap().value(QStringLiteral("title")).toString();
    return titles;
}

} // namespace

// The security page's controller over the real server's live rows and a loopback range server.
class TestSecurityPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<SignedInDevice> m_device;
    // `password` is in 10434004 breaches, the shared password in none; the unique
    // password's range is not served, so its lookup fails.
    RangeServer m_range {{{weak, 10434004}, {shared, 0}}};

    // Inserts through the account's client, not through a page, so a controller that is already
    // open has to learn of the entry by itself. The salt is dereferenced, so init() must have
    // registered the device first.
    void add(const QString &provider, const QString &password)
    {
        runTask(
            m_device->account.supa.insertPassword(Passwords {std::nullopt, QStringLiteral("anna@example.org"), provider,
                                                      password, QString(), QStringLiteral("Web"), std::nullopt},
                master, *m_device->salt.salt()));
    }

    // Waits for the count as well as for Ready, so a page that is Ready with fewer rows than were
    // inserted is not taken. The wait's result is dropped: after 10 seconds the page is returned
    // as it is, and the caller's comparisons report the difference. QVERIFY would not compile
    // here, as it returns without a value.
    std::unique_ptr<SecurityHealthController> page(int expectedEntries)
    {
        auto made = std::make_unique<SecurityHealthController>(m_device->services(), m_range.rangeBase());
        (void)QTest::qWaitFor(
            [&] { return made->state() == SecurityHealthController::Ready && made->totalCount() == expectedEntries; },
            10000);
        return made;
    }

private slots:
    void init()
    {
        m_device = std::make_unique<SignedInDevice>();
        m_device->registerAndUnlock(master);
    }

    // The pages are locals of the tests, so they are destroyed before the device whose services
    // they use, even when a comparison fails and returns early.
    void cleanup() { m_device.reset(); }

    void emptyVault()
    {
        auto health = page(0);
        QCOMPARE(health->state(), SecurityHealthController::Ready);
        QCOMPARE(health->countLine(), QStringLiteral("Il vault è vuoto: non c'è nulla da controllare."));
        QCOMPARE(health->weakCount() + health->reusedCount() + health->oldCount(), 0);
        QVERIFY(health->sections().isEmpty());
        // With no entries the page does not claim that all is well, although every count is zero.
        QCOMPARE(health->cleanText(), QString());
    }

    void findingsThenBreachCheck()
    {
        add(QStringLiteral("Posta"), weak);
        QCOMPARE(page(1)->countLine(), QStringLiteral("1 password salvata."));
        add(QStringLiteral("Banca"), shared);
        add(QStringLiteral("Forum"), shared);
        add(QStringLiteral("Lavoro"), unique);
        auto health = page(4);
        QCOMPARE(health->countLine(), QStringLiteral("4 password salvate."));
        QCOMPARE(health->weakCount(), 1);
        // Entries are counted here, while the section's title below counts groups: Banca and Forum
        // are 2 entries in 1 group.
        QCOMPARE(health->reusedCount(), 2);
        QCOMPARE(titlesOf(health->sections()),
            (QStringList {QStringLiteral("Password deboli (1)"), QStringLiteral("Password riutilizzate (1 gruppi)")}));
        const QVariantList reusedRows = health->sections()[1].toMap().value(QStringLiteral("rows")).toList();
        QCOMPARE(reusedRows.size(), 2);
        QCOMPARE(reusedRows[0].toMap().value(QStringLiteral("badge")).toString(), QStringLiteral("Condivisa da 2"));
        QCOMPARE(health->cleanText(), QString());

        health->checkBreaches();
        // Read before the event loop runs again, so the check must be marked as running within the
        // call itself.
        QVERIFY(health->checking());
        runTask(health->settled());
        QVERIFY(!health->checking());
        // Four entries hold three distinct passwords, and the failed lookup counts as checked too.
        QCOMPARE(health->checkedCount(), 3);
        QCOMPARE(health->checkTotal(), 3);
        // Entries are counted, not passwords; the unserved range is a failed lookup.
        QCOMPARE(health->summary(), QStringLiteral("1 compromessa, 1 non controllata (errore di rete)."));
        const QVariantMap compromised = health->sections().last().toMap();
        QCOMPARE(compromised.value(QStringLiteral("title")).toString(), QStringLiteral("Password compromesse (1)"));
        QCOMPARE(compromised.value(QStringLiteral("rows")).toList().first().toMap().value(QStringLiteral("badge")),
            QStringLiteral("In 10434004 violazioni"));
        // Only five hexadecimal digits left the device, once per distinct password.
        QCOMPARE(m_range.requests().size(), 3);
        for (const RecordingHttpServer::Request &request : m_range.requests())
            QCOMPARE(request.target.size(), qsizetype(QByteArray("/range/").size() + 5));
        QVERIFY(m_device->breaches.hasResults());

        // The results come back on a page opened later in the same session.
        auto again = page(4);
        QVERIFY(again->outcomesKnown());

        // A lock drops them, here and in the cache.
        m_device->masterPassword.softLock();
        QVERIFY(!again->outcomesKnown());
        QVERIFY(!m_device->breaches.hasResults());
        // The same master password brings the rows back but not the outcomes; they need a new
        // check.
        runTask(m_device->masterPassword.setMasterPassword(master));
        QTRY_COMPARE(again->state(), SecurityHealthController::Ready);
        QVERIFY(!again->outcomesKnown());
    }

    // The rail's score follows the vault; a rail made while another is shown scores at
    // once (they share one source, the vault is not decrypted and rated again); a lock
    // takes the score away.
    void railScore()
    {
        auto first = std::make_unique<RailHealthScore>(m_device->services());
        add(QStringLiteral("Posta"), weak);
        QCOMPARE(page(1)->countLine(), QStringLiteral("1 password salvata."));
        add(QStringLiteral("Banca"), shared);
        QTRY_VERIFY_WITH_TIMEOUT(first->scored(), 20000);
        // Posta is flagged as weak and Banca is not: one of two entries gives 50.
        QCOMPARE(first->score(), 50);
        QCOMPARE(first->bandLabel(), QStringLiteral("Da migliorare"));

        // Made before the first rail goes, so the shared source keeps a user throughout. Nothing
        // waits between here and the checks below, which is what proves that the score was already
        // there.
        RailHealthScore next(m_device->services());
        first.reset();
        QVERIFY(next.scored());
        QCOMPARE(next.score(), 50);

        auto health = page(2);
        health->checkBreaches();
        runTask(health->settled());
        // The breached password is the weak one: still one flagged entry of two.
        QVERIFY(m_device->breaches.hasResults());
        QCOMPARE(next.score(), 50);

        m_device->masterPassword.softLock();
        QVERIFY(!next.scored());
    }

    void cleanVault()
    {
        add(QStringLiteral("Banca"), shared);
        auto health = page(1);
        // The clean text has two wordings: until a breach check has run it speaks only of local
        // problems.
        QCOMPARE(health->cleanText(),
            QStringLiteral("Nessun problema locale rilevato. Il controllo delle violazioni note è ancora da fare."));
        health->checkBreaches();
        runTask(health->settled());
        QCOMPARE(health->summary(), QStringLiteral("Nessuna delle tue password compare in violazioni note."));
        QCOMPARE(health->cleanText(), QStringLiteral("Tutto a posto: nessun problema rilevato."));
    }

    void summaryWording_data()
    {
        QTest::addColumn<int>("breached");
        QTest::addColumn<int>("failed");
        QTest::addColumn<QString>("summary");
        QTest::newRow("none") << 0 << 0 << "Nessuna delle tue password compare in violazioni note.";
        QTest::newRow("two breached, one failed") << 2 << 1 << "2 compromesse, 1 non controllata (errore di rete).";
        QTest::newRow("one breached") << 1 << 0 << "1 compromessa.";
        QTest::newRow("three failed") << 0 << 3 << "3 non controllate (errore di rete).";
    }

    void summaryWording()
    {
        QFETCH(int, breached);
        QFETCH(int, failed);
        QFETCH(QString, summary);
        QList<BreachCheckOutcome> outcomes;
        // Each breached outcome has a count of 3, yet the summary must count outcomes: two of them
        // read as 2, not 6.
        for (int i = 0; i < breached; ++i)
            outcomes.append({Passwords {}, 3, std::nullopt});
        for (int i = 0; i < failed; ++i)
            outcomes.append({Passwords {}, std::nullopt, QStringLiteral("Controllo non riuscito")});
        // One clean outcome is always added, so the list is never empty, and the expected texts
        // show that it is not mentioned beside breached or failed ones.
        outcomes.append({Passwords {}, 0, std::nullopt});
        QCOMPARE(SecurityHealthController::summaryFor(outcomes), summary);
    }
};

QTEST_GUILESS_MAIN(TestSecurityPage)
#include "tst_security_page.moc"
