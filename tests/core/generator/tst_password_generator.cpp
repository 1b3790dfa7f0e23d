/*
 * Tests generatePassword and its helpers in two ways: with a scripted index source, where the
 * draws and the resulting text are known in advance, and with the default source, where only
 * properties and statistics can be checked. ScriptedDraws hands the generator a callback that
 * plays back the script and notes the range asked for, so a test can check both the text and how
 * it was reached. The uniformity tests count results in a hash and hold chiSquare against
 * chiSquareLimit. The slots share no state and can run in any order.
 */
#include "core/generator/password_generator.h"
#include "core/generator/string_validators.h"

#include <QHash>
#include <QSet>
#include <QTest>

#include <cmath>
#include <deque>
#include <stdexcept>

namespace {

// Replays a fixed list of indexes and records the range of every draw.
class ScriptedDraws
{
public:
    explicit ScriptedDraws(std::deque<quint32> indexes)
        : m_indexes(std::move(indexes))
    { }

    // The callback captures this, so the ScriptedDraws object must outlive every call made through
    // it.
    RandomIndexSource source()
    {
        return [this](quint32 n) {
            // Noted before the script is checked for its end, so a draw too many still appears in
            // ranges().
            m_ranges.append(n);
            if (m_indexes.empty())
                throw std::runtime_error("script exhausted");
            // The scripted value is returned without being compared with n, so a script must hold
            // only indexes that fit the pool in use.
            const quint32 next = m_indexes.front();
            m_indexes.pop_front();
            return next;
        };
    }

    bool exhausted() const { return m_indexes.empty(); }
    const QList<quint32> &ranges() const { return m_ranges; }

private:
    std::deque<quint32> m_indexes;
    QList<quint32> m_ranges;
};

// The chi-square value a uniform sample exceeds with probability about 1e-9 (Wilson and
// Hilferty's approximation with z = 6): a correct generator never fails this in practice,
// while a biased one shows up clearly at 100 expected draws per cell.
double chiSquareLimit(int degreesOfFreedom)
{
    const double k = degreesOfFreedom;
    const double h = 2.0 / (9.0 * k);
    // For 519 degrees of freedom h is about 0.00043 and the limit about 736; for 719 it is about
    // 971.
    return k * std::pow(1.0 - h + 6.0 * std::sqrt(h), 3.0);
}

double chiSquare(const QHash<QString, int> &counts, int cells, int draws)
{
    const double expected = double(draws) / cells;
    double sum = 0;
    // Iterating a QHash yields its values, here the counts, and only for texts drawn at least
    // once.
    for (const int observed : counts)
        sum += (observed - expected) * (observed - expected) / expected;
    // An absent cell has observed = 0, so its term (0 - expected)² / expected reduces to expected:
    // 100 for each missing text at 100 draws per cell.
    sum += (cells - counts.size()) * expected; // cells never drawn
    return sum;
}

} // namespace

class TestPasswordGenerator : public QObject
{
    Q_OBJECT

private slots:
    void pool_data()
    {
        // The four flags stand in the order in which pool() fills ClassFlags by position;
        // reordering either side alone would silently test the wrong class.
        QTest::addColumn<bool>("symbols");
        QTest::addColumn<bool>("lower");
        QTest::addColumn<bool>("upper");
        QTest::addColumn<bool>("digits");
        QTest::addColumn<QString>("pool");

        QTest::newRow("none") << false << false << false << false << "";
        QTest::newRow("digits") << false << false << false << true << "0123456789";
        QTest::newRow("symbols and digits keep the fixed order")
            << true << false << false << true << "0123456789!@#$&*~_+=^%()[]{};:,.<>?-";
        // 26 + 26 + 10 + 26 = 88 characters: lower-case, upper-case, digits, then symbols,
        // whatever the order of the flags.
        QTest::newRow("all")
            << true << true << true << true
            << "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!@#$&*~_+=^%()[]{};:,.<>?-";
    }

    void pool()
    {
        QFETCH(bool, symbols);
        QFETCH(bool, lower);
        QFETCH(bool, upper);
        QFETCH(bool, digits);
        QFETCH(QString, pool);
        const ClassFlags flags {symbols, lower, upper, digits};
        QCOMPARE(characterPool(flags), pool);
        QCOMPARE(availableCharacterPoolSize(flags), pool.size());
    }

    // A repeated character is redrawn for the same position; nothing else changes.
    void duplicateIsRedrawnInPlace()
    {
        // Index 1 places '1', the second 1 is refused, 2 places '2', the next 1 is refused and 3
        // places '3': five draws for three characters.
        ScriptedDraws draws({1, 1, 2, 1, 3});
        QCOMPARE(generatePassword(3, true, {.useNumbers = true}, draws.source()), QStringLiteral("123"));
        QVERIFY(draws.exhausted());
        // Five draws, all over the full range of 10: the pool is not shrunk as characters are used
        // up.
        QCOMPARE(draws.ranges(), QList<quint32>(5, 10));
    }

    // A candidate that misses a class is thrown away whole and drawn again from the start;
    // no character is placed to satisfy a class.
    void candidateMissingAClassIsDrawnAgain()
    {
        // Pool "a".."z" then "0".."9": "ab" lacks a digit, "a0" is accepted.
        ScriptedDraws draws({0, 1, 0, 26});
        QCOMPARE(generatePassword(2, false, {.useLowercase = true, .useNumbers = true}, draws.source()),
            QStringLiteral("a0"));
        // An empty script proves that the second candidate began with a new first character:
        // keeping the 'a' of "ab" would have left draws unused.
        QVERIFY(draws.exhausted());
    }

    void exclusionDroppedWhenThePoolIsTooSmall()
    {
        // Twelve distinct digits cannot exist, so index 5 is accepted twelve times although
        // exclusion was requested.
        ScriptedDraws draws(std::deque<quint32>(12, 5));
        QCOMPARE(generatePassword(12, true, {.useNumbers = true}, draws.source()), QString(12, u'5'));
    }

    void everyResultHoldsItsClasses_data()
    {
        QTest::addColumn<bool>("excludeDuplicates");
        QTest::newRow("repeats allowed") << false;
        QTest::newRow("no repeats") << true;
    }

    void everyResultHoldsItsClasses()
    {
        QFETCH(bool, excludeDuplicates);
        // The smallest pool here has 26 characters and the longest password 20, so the no-repeats
        // row can always be honoured.
        const ClassFlags combos[] = {ClassFlags::all(), {.useSymbols = true, .useNumbers = true},
            {.useLowercase = true, .useUppercase = true}, {.useUppercase = true}};
        for (const ClassFlags flags : combos) {
            for (int length = 8; length <= 20; ++length) {
                for (int round = 0; round < 40; ++round) {
                    const QString password = generatePassword(length, excludeDuplicates, flags);
                    QCOMPARE(password.size(), length);
                    QVERIFY2(StringValidators::meetsPasswordRequirement(password, flags), qPrintable(password));
                    const QString pool = characterPool(flags);
                    for (const QChar c : password)
                        QVERIFY(pool.contains(c));
                    if (excludeDuplicates)
                        QCOMPARE(QSet<QChar>(password.begin(), password.end()).size(), length);
                }
            }
        }
    }

    void twelveDigitsRepeatEvenWithExclusion()
    {
        const QString password = generatePassword(12, true, {.useNumbers = true});
        QCOMPARE(password.size(), 12);
        for (const QChar c : password)
            QVERIFY(c.isDigit());
        // Twelve characters from ten digits must repeat; the check shows that the real source also
        // returns a result here instead of redrawing without end.
        QVERIFY(QSet<QChar>(password.begin(), password.end()).size() < 12);
    }

    void impossibleRequestsFail_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("anyClass");
        QTest::newRow("no class") << 10 << false;
        // Four classes need at least four characters, so length 3 would have every candidate
        // rejected; the request has to fail before drawing starts.
        QTest::newRow("shorter than the classes") << 3 << true;
        QTest::newRow("zero length") << 0 << true;
        QTest::newRow("negative length") << -1 << true;
    }

    void impossibleRequestsFail()
    {
        QFETCH(int, length);
        QFETCH(bool, anyClass);
        const ClassFlags flags = anyClass ? ClassFlags::all() : ClassFlags {};
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, generatePassword(length, false, flags));
    }

    void secureIndexStaysInRange()
    {
        // The ranges include 1, where 0 is the sole valid result, the full pool size 88, and a
        // value just above half of the 32-bit range.
        for (const quint32 n : {1u, 2u, 3u, 88u, 0x80000001u}) {
            for (int i = 0; i < 200; ++i)
                QVERIFY(secureRandomIndex(n) < n);
        }
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, secureRandomIndex(0));
    }

    // Every acceptable password is equally likely: with lower-case and digits, length 2,
    // that is the 520 texts of one letter and one digit in either order.
    void uniformOverAcceptablePasswords()
    {
        // The factor 2 is for the order: letter first or digit first.
        const int cells = 2 * 26 * 10;
        const int draws = cells * 100;
        QHash<QString, int> counts;
        for (int i = 0; i < draws; ++i)
            ++counts[generatePassword(2, false, {.useLowercase = true, .useNumbers = true})];
        // Checked before the statistic: more entries would mean a text outside the acceptable set,
        // fewer a text that 52000 draws never reached.
        QCOMPARE(counts.size(), cells);
        const double value = chiSquare(counts, cells, draws);
        // The counts must add up to the number of draws, which fixes the last one, hence cells - 1
        // degrees of freedom.
        QVERIFY2(value < chiSquareLimit(cells - 1), qPrintable(QString::number(value)));
    }

    // Redrawing repeats keeps the draw uniform: the 720 orderings of three distinct digits.
    void uniformWithoutRepeats()
    {
        // Ten choices for the first digit, nine for the second and eight for the third.
        const int cells = 10 * 9 * 8;
        const int draws = cells * 100;
        QHash<QString, int> counts;
        for (int i = 0; i < draws; ++i)
            ++counts[generatePassword(3, true, {.useNumbers = true})];
        QCOMPARE(counts.size(), cells);
        const double value = chiSquare(counts, cells, draws);
        QVERIFY2(value < chiSquareLimit(cells - 1), qPrintable(QString::number(value)));
    }
};

QTEST_GUILESS_MAIN(TestPasswordGenerator)
#include "tst_password_generator.moc"
