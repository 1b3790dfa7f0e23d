/*
 * Checks how a list of entries becomes a health report and then a score from 0 to 100 with a label
 * and colour. The entries go through the finders for weak, reused and old passwords,
 * buildSecurityHealthReport gathers the findings, and vaultHealthScore combines them with the
 * breach outcomes, if there are some. Small helpers build entries against one fixed point in time,
 * so the ages do not depend on the day the tests run. The rating cache is tested beside the plain
 * search, which must give the same answer.
 */
#include "core/health/health_score.h"
#include "core/health/password_rating_cache.h"
#include "core/health/security_health_report.h"

#include <QTest>

namespace {

const QString kStrong = QStringLiteral("Vq8#tL2!zR"); // "Very strong" by classes and by estimate
// Passed in wherever an age is judged. Replacing it with the current time would break the rows in
// age_data that spell out dates near the cut-off.
const QDateTime kNow(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);

// Gives an ISO text in UTC; extraSeconds moves it further into the past. daysAgo(365, 1) is
// 2024-06-01T11:59:59Z, one second before the cut-off.
QString daysAgo(qint64 days, qint64 extraSeconds = 0)
{
    return kNow.addSecs(-days * 86400 - extraSeconds).toString(Qt::ISODate);
}

// Without creato the entry has no known age and so cannot be flagged as old.
Passwords entry(qint64 id, const QString &password, std::optional<QString> creato = std::nullopt)
{
    Passwords p;
    p.id = id;
    p.provider = QStringLiteral("site%1").arg(id);
    p.password = password;
    p.creato = std::move(creato);
    return p;
}

// An entry without an id becomes -1 instead of being left out, so it shows up as a mismatch in the
// comparison.
QList<qint64> ids(const QList<Passwords> &entries)
{
    QList<qint64> result;
    for (const Passwords &p : entries)
        result.append(p.id.value_or(-1));
    return result;
}

// A successful lookup: a count and no error. The default only needs to be above zero.
BreachCheckOutcome breached(const Passwords &entry, qint64 count = 3)
{
    return {entry, count, std::nullopt};
}

} // namespace

class TestSecurityHealth : public QObject
{
    Q_OBJECT

private slots:
    void emptyVaultIsHealthy()
    {
        // With no entries there is no share to compute, so 100 has to be a case of its own. It
        // holds both when no breach check is known (nullopt) and when one ran and returned nothing
        // (an empty list).
        const SecurityHealthReport report = buildSecurityHealthReport({}, kNow);
        QCOMPARE(report.totalCount(), 0);
        QCOMPARE(report.reusedCount(), 0);
        QVERIFY(report.isClean());
        QCOMPARE(vaultHealthScore(report, std::nullopt), 100);
        QCOMPARE(vaultHealthScore(report, QList<BreachCheckOutcome> {}), 100);
    }

    // Entry 2 has 8 characters of four classes and rates Strong, which is the lowest rating that
    // passes. Entry 3 has three classes in 10 characters, Medium, and is already reported.
    void weakIsEverythingBelowStrong()
    {
        const QList<Passwords> entries {entry(1, kStrong), entry(2, "Zm4!kP9@"), entry(3, "abcDE12345"), entry(4, ""),
            entry(5, "password"), entry(6, "aB3!aaaa")};
        // 6 has every class and the length, and is guessed within a million tries.
        QCOMPARE(ids(findWeakPasswords(entries)), (QList<qint64> {3, 4, 5, 6}));
    }

    // Kept between deliveries, the ratings are estimated again only for a row whose change
    // stamp moved (and for one without a stamp or not yet sent); the result is the same as
    // without the cache, and deleted rows are forgotten.
    void ratingsAreKeptByRowAndChange()
    {
        // The order matters here: the first pass fills the cache, the edits follow, and the later
        // passes count how many ratings had to be estimated again. computed() is a running total,
        // not a count per call.
        QList<Passwords> entries {entry(1, kStrong), entry(2, "password"), entry(3, kStrong), entry(4, "abc")};
        for (Passwords &row : entries)
            row.modificato = daysAgo(3);
        entries[3].modificato.reset(); // a row as an older backend delivers it
        PasswordRatingCache ratings;
        // Nothing is cached yet, so all four rows are estimated, including the one without a
        // stamp.
        QCOMPARE(ids(findWeakPasswords(entries, &ratings)), (QList<qint64> {2, 4}));
        QCOMPARE(ratings.computed(), 4);

        // Entry 1 changed to a weak password (a new stamp), entry 3 was edited offline
        // (same stamp, not yet sent), entry 2 was deleted.
        entries[0].password = QStringLiteral("password");
        entries[0].modificato = daysAgo(0);
        entries[2].password = QStringLiteral("qwerty");
        entries[2].pending = true;
        // Removed last, because the lines above address entries 1 and 3 by their positions in the
        // full list.
        entries.removeAt(1);
        QCOMPARE(ids(findWeakPasswords(entries, &ratings)), (QList<qint64> {1, 3, 4}));
        QCOMPARE(ids(findWeakPasswords(entries)), (QList<qint64> {1, 3, 4}));
        // Three new estimates: entry 1 has a new stamp, entry 3 is pending, entry 4 has no stamp.
        // Reusing entry 3's old rating by its unchanged stamp would hide that it is now weak.
        QCOMPARE(ratings.computed(), 4 + 3);
        // Entries 3 and 4 were just estimated and are still not kept, since their stamps cannot
        // vouch for the text.
        QCOMPARE(ratings.size(), 1); // entry 1's new rating; 2 and 1's old one are gone

        QCOMPARE(ids(findWeakPasswords(entries, &ratings)), (QList<qint64> {1, 3, 4}));
        // Nothing changed since the last pass, so entry 1 comes from the cache and only 3 and 4
        // are estimated again: 4 + 3 + 2 = 9.
        QCOMPARE(ratings.computed(), 4 + 3 + 2);
    }

    // Passwords match only when identical: entry 2 differs from 1 in case and entry 8 from 3 by a
    // leading space, so neither joins a group. Empty ones form no group. reusedCount adds up
    // entries, not groups: 2 + 2 = 4.
    void reuse()
    {
        const QList<Passwords> entries {entry(1, "Shared1!x"), entry(2, "shared1!x"), entry(3, "Other#9zz"),
            entry(4, ""), entry(5, "Shared1!x"), entry(6, ""), entry(7, "Other#9zz"), entry(8, " Other#9zz")};
        const QList<QList<Passwords>> groups = findReusedPasswords(entries);
        QCOMPARE(groups.size(), 2);
        QCOMPARE(ids(groups.at(0)), (QList<qint64> {1, 5}));
        QCOMPARE(ids(groups.at(1)), (QList<qint64> {3, 7}));
        QCOMPARE(buildSecurityHealthReport(entries, kNow).reusedCount(), 4);
    }

    void threeEmptyPasswordsAreWeakNotReused()
    {
        const QList<Passwords> entries {entry(1, ""), entry(2, ""), entry(3, "")};
        const SecurityHealthReport report = buildSecurityHealthReport(entries, kNow);
        QCOMPARE(report.weakPasswords.size(), 3);
        QVERIFY(report.reusedGroups.isEmpty());
    }

    void age_data()
    {
        // A QString column cannot hold "no value", so a marker text stands for it and age() turns
        // it back into nullopt. The empty text is a row of its own.
        QTest::addColumn<QString>("creato"); // "<none>" for a missing value
        QTest::addColumn<bool>("old");
        QTest::newRow("364 days") << daysAgo(364) << false;
        // The comparison is strict: an entry created exactly at the cut-off is not old yet, and
        // one second more makes it old.
        QTest::newRow("exactly 365 days is not before the cut-off") << daysAgo(365) << false;
        QTest::newRow("365 days and a second") << daysAgo(365, 1) << true;
        QTest::newRow("366 days") << daysAgo(366) << true;
        QTest::newRow("missing") << "<none>" << false;
        // A text that cannot be read as a date counts as unknown age, not as old.
        QTest::newRow("not a date") << "ieri" << false;
        QTest::newRow("empty") << "" << false;
        // 365 days before now is 2024-06-01T12:00Z; in +02:00 that instant reads 14:00.
        QTest::newRow("offset: same wall time is later than the cut-off") << "2024-06-01T13:59:59+02:00" << true;
        QTest::newRow("offset: the cut-off instant itself") << "2024-06-01T14:00:00+02:00" << false;
        QTest::newRow("date-only two years ago") << "2023-05-01" << true;
    }

    void age()
    {
        QFETCH(QString, creato);
        QFETCH(bool, old);
        const std::optional<QString> value = creato == "<none>" ? std::nullopt : std::optional<QString>(creato);
        QCOMPARE(findOldPasswords({entry(1, kStrong, value)}, kNow).size(), old ? 1 : 0);
    }

    // Imported or restored today, created two years ago where it came from: old.
    void anImportedEntryKeepsItsOriginalAge()
    {
        Passwords restored = entry(1, kStrong, daysAgo(0));
        // The original time in extras takes precedence over creato, which says today. Once it is
        // cleared, creato decides and the same entry is no longer old.
        restored.extras.created = daysAgo(730);
        QCOMPARE(findOldPasswords({restored}, kNow).size(), 1);
        restored.extras.created.clear();
        QVERIFY(findOldPasswords({restored}, kNow).isEmpty());
    }

    // A and B share a password, A is also weak and old; C and D are fine.
    void scoreCountsEachEntryOnce_data()
    {
        QTest::addColumn<QList<qint64>>("breachedIds");
        // Tells "no check was made" (nullopt) from "a check found nothing" (an empty list), which
        // the list of ids alone could not express.
        QTest::addColumn<bool>("checkKnown");
        QTest::addColumn<int>("score");
        // Entries 1 and 2 are flagged, so 2 of 4 are fine: 50.
        QTest::newRow("no check known") << QList<qint64> {} << false << 50;
        QTest::newRow("check with nothing found") << QList<qint64> {} << true << 50;
        QTest::newRow("already flagged entry breached") << QList<qint64> {1} << true << 50;
        // Entry 3 joins 1 and 2, leaving 1 of 4: 25. The next row names it twice and must not
        // subtract twice, which would give 0.
        QTest::newRow("a third entry breached") << QList<qint64> {3} << true << 25;
        QTest::newRow("an entry breached twice counts once") << QList<qint64> {3, 3} << true << 25;
        QTest::newRow("every entry breached") << QList<qint64> {3, 4} << true << 0;
        // Id 99 belongs to no entry in the report, so its outcome is ignored instead of lowering
        // the score.
        QTest::newRow("a deleted entry does not count") << QList<qint64> {99} << true << 50;
    }

    void scoreCountsEachEntryOnce()
    {
        QFETCH(QList<qint64>, breachedIds);
        QFETCH(bool, checkKnown);
        // Entry 1 is weak, reused and old at once, yet it costs no more than entry 2, which is
        // only weak and reused.
        const QList<Passwords> entries {
            entry(1, "weak", daysAgo(400)), entry(2, "weak"), entry(3, kStrong), entry(4, "Hq4!mZ8v2T")};
        const SecurityHealthReport report = buildSecurityHealthReport(entries, kNow);
        std::optional<QList<BreachCheckOutcome>> outcomes;
        if (checkKnown) {
            outcomes.emplace();
            for (const qint64 id : breachedIds) {
                // The outcome's entry comes from an earlier decryption: same id, other text.
                Passwords earlier = entry(id, "old text");
                outcomes->append(breached(earlier));
            }
        }
        QTEST(vaultHealthScore(report, outcomes), "score");
    }

    // A one-time-code secret is reported on its entry and changes no score.
    void aOneTimeCodeIsASecondFactorButNoScoreRule()
    {
        QList<Passwords> entries {entry(1, "weak"), entry(2, kStrong)};
        const int before = vaultHealthScore(buildSecurityHealthReport(entries, kNow), std::nullopt);
        entries[0].extras.totp = QStringLiteral("otpauth://totp/A:b?secret=JBFHX9CSUMMI2IFV");
        const SecurityHealthReport report = buildSecurityHealthReport(entries, kNow);
        QCOMPARE(report.twoFactorEntries.size(), 1);
        QCOMPARE(report.twoFactorEntries.front().id, std::optional<qint64>(1));
        QCOMPARE(vaultHealthScore(report, std::nullopt), before);
    }

    // An outcome flags its entry only with a count above zero and no error. The second one carries
    // both a count of 12 and an error, and the error wins; the third is a successful lookup that
    // found nothing.
    void failedLookupsNeverFlag()
    {
        const QList<Passwords> entries {entry(1, kStrong), entry(2, "Hq4!mZ8v2T")};
        const SecurityHealthReport report = buildSecurityHealthReport(entries, kNow);
        const QList<BreachCheckOutcome> outcomes {
            {entries.at(0), std::nullopt, QStringLiteral("Controllo non riuscito")},
            {entries.at(1), 12, QStringLiteral("Controllo non riuscito")}, {entries.at(1), 0, std::nullopt}};
        QCOMPARE(vaultHealthScore(report, outcomes), 100);
    }

    // The score is the share of unflagged entries in percent, rounded to the nearest whole number
    // with halves going up. Truncating would give 87, 66 and 12 in the first three rows.
    void scoreRounding_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("weak");
        QTest::addColumn<int>("score");
        QTest::newRow("7 of 8 is 87.5, rounded up") << 8 << 1 << 88;
        QTest::newRow("2 of 3 is 66.67") << 3 << 1 << 67;
        QTest::newRow("1 of 8 is 12.5, rounded up") << 8 << 7 << 13;
        QTest::newRow("none flagged") << 5 << 0 << 100;
        QTest::newRow("all flagged") << 5 << 5 << 0;
    }

    void scoreRounding()
    {
        QFETCH(int, total);
        QFETCH(int, weak);
        QList<Passwords> entries;
        // The number at the end keeps the passwords distinct. With the same text twice, the strong
        // ones would be flagged as reused and the expected shares would no longer hold.
        for (int i = 0; i < total; ++i)
            entries.append(entry(i, i < weak ? QStringLiteral("weak%1").arg(i) : kStrong + QString::number(i)));
        QTEST(vaultHealthScore(buildSecurityHealthReport(entries, kNow), std::nullopt), "score");
    }

    // Pairs of neighbouring scores fix the limits: a band starts at 90, 70 and 40 inclusive, and
    // everything below 40 is the last one.
    void band_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("label");
        QTest::addColumn<quint32>("color");
        QTest::newRow("100") << 100 << "Eccellente" << 0xFF43A047u;
        QTest::newRow("90") << 90 << "Eccellente" << 0xFF43A047u;
        QTest::newRow("89") << 89 << "Buono" << 0xFF689F38u;
        QTest::newRow("70") << 70 << "Buono" << 0xFF689F38u;
        QTest::newRow("69") << 69 << "Da migliorare" << 0xFFF57C00u;
        QTest::newRow("40") << 40 << "Da migliorare" << 0xFFF57C00u;
        QTest::newRow("39") << 39 << "Critico" << 0xFFD32F2Fu;
        QTest::newRow("0") << 0 << "Critico" << 0xFFD32F2Fu;
    }

    void band()
    {
        QFETCH(int, score);
        QTEST(healthBand(score).label, "label");
        QTEST(healthBand(score).color, "color");
    }
};

QTEST_GUILESS_MAIN(TestSecurityHealth)
#include "tst_security_health.moc"
