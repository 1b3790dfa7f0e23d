/*
 * Pins down how a password is rated, from the character classes it contains to the colour, bar
 * width, advice and labels shown for the result. The table-driven slots feed rows from their _data
 * partner into the class rule, the single-class checks and the requirement check, so a row states
 * the text and the expected answer together. The last pair sets the class rule beside the guess
 * estimate and expects the lower of the two verdicts. No slot leaves state behind for another, so
 * they can run alone or in any order.
 */
#include "core/generator/guessability.h"
#include "core/generator/password_strength.h"
#include "core/generator/string_validators.h"

#include <QTest>

// Lets QVariant carry the enum, which addColumn and QFETCH need for a column of this type.
Q_DECLARE_METATYPE(StrengthRating)

namespace {
const QString kEmoji = QString::fromUtf16(u"\U0001F600"); // two UTF-16 code units
}

class TestPasswordStrength : public QObject
{
    Q_OBJECT

private slots:
    // Rows sit on both sides of each limit. With four classes, 7 characters give Weak, 8 and 9
    // Strong, 10 VeryStrong; with three, 9 give Weak and 10 Medium; two classes stay VeryWeak even
    // at 10.
    void rating_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<StrengthRating>("rating");
        // Each rating has one colour, repeated in every row with that rating. The u suffix on the
        // values matters: Qt Test checks that the streamed type is the column's type, and a plain
        // int would not match quint32.
        QTest::addColumn<quint32>("color");

        using R = StrengthRating;
        QTest::newRow("four classes, 8 characters") << "aB3!aaaa" << R::Strong << 0xFF388E3Cu;
        QTest::newRow("four classes, 10 characters") << "aB3!aaaaaa" << R::VeryStrong << 0xFF1B5E20u;
        QTest::newRow("four classes, 9 characters") << "aB3!aaaaa" << R::Strong << 0xFF388E3Cu;
        QTest::newRow("four classes, 7 characters") << "aB3!aaa" << R::Weak << 0xFFF57C00u;
        QTest::newRow("lower and digits, 10") << "abcde12345" << R::VeryWeak << 0xFFD32F2Fu;
        QTest::newRow("three classes, 10") << "abcDE12345" << R::Medium << 0xFFFBC02Du;
        QTest::newRow("three classes, 9") << "abcDE1234" << R::Weak << 0xFFF57C00u;
        QTest::newRow("three without digits, 10") << "abcDE!!!!!" << R::Medium << 0xFFFBC02Du;
        QTest::newRow("empty") << "" << R::VeryWeak << 0xFFD32F2Fu;
        // Length alone earns nothing: 64 characters of one class rate like the empty text.
        QTest::newRow("long lower-case only") << QString(64, u'a') << R::VeryWeak << 0xFFD32F2Fu;
        // Ten code units with upper-case, digit and symbol make three classes, hence Medium. If
        // the accented letters counted as lower-case there would be four, and the row would come
        // out VeryStrong.
        QTest::newRow("accented lower-case is no class")
            << QString::fromUtf16(u"\u00e0\u00e8\u00ecB3!XYZW") << R::Medium << 0xFFFBC02Du;
        // This row and the six after it share one build: "abcDE1234" has three classes and 9
        // characters, and the tenth character is the one under test. It adds length, so the result
        // is Medium rather than Weak, but no fourth class, which would make it VeryStrong.
        QTest::newRow("trailing space is no symbol") << "abcDE1234 " << R::Medium << 0xFFFBC02Du;
        QTest::newRow("slash is no symbol") << "abcDE1234/" << R::Medium << 0xFFFBC02Du;
        QTest::newRow("vertical bar is no symbol") << "abcDE1234|" << R::Medium << 0xFFFBC02Du;
        QTest::newRow("apostrophe is no symbol") << "abcDE1234'" << R::Medium << 0xFFFBC02Du;
        QTest::newRow("double quote is no symbol") << "abcDE1234\"" << R::Medium << 0xFFFBC02Du;
        QTest::newRow("backslash is no symbol") << "abcDE1234\\" << R::Medium << 0xFFFBC02Du;
        QTest::newRow("backquote is no symbol") << "abcDE1234`" << R::Medium << 0xFFFBC02Du;
        QTest::newRow("every listed symbol counts") << "aB3~aaaaaa" << R::VeryStrong << 0xFF1B5E20u;
        QTest::newRow("bracket counts") << "aB3]aaaaaa" << R::VeryStrong << 0xFF1B5E20u;
        QTest::newRow("hyphen counts") << "aB3-aaaaaa" << R::VeryStrong << 0xFF1B5E20u;
        // Lower-case, upper-case and symbol all stand before the break and the only digit after
        // it. The text has 11 characters, so length is no obstacle; Medium shows that the digit
        // was not seen and three classes were counted.
        QTest::newRow("digit only after a line feed") << "aB!aaaaa\n3x" << R::Medium << 0xFFFBC02Du;
        QTest::newRow("digit only after a carriage return") << "aB!aaaaa\r3x" << R::Medium << 0xFFFBC02Du;
        QTest::newRow("digit only after a line separator")
            << QString::fromUtf16(u"aB!aaaaa\u20283x") << R::Medium << 0xFFFBC02Du;
        // Counterpart to the three rows above: a tab does not end the search, so the digit behind
        // it counts. That gives four classes in 10 characters.
        QTest::newRow("tab is no line break") << "aB!aaaa\t3x" << R::VeryStrong << 0xFF1B5E20u;
        // 6 characters but 8 code units: the length counts code units.
        QTest::newRow("astral character counts twice") << "aB3!" + kEmoji + "aa" << R::Strong << 0xFF388E3Cu;
        // A lone high surrogate is not valid UTF-16. The text is 8 + 1 + 1 = 10 code units, so
        // VeryStrong needs the length to include the surrogate and the class search to still work
        // on a text that holds one.
        QTest::newRow("unpaired surrogate keeps the classes")
            << QStringLiteral("aB3!aaaa") + QChar(0xD800) + QStringLiteral("a") << R::VeryStrong << 0xFF1B5E20u;
    }

    void rating()
    {
        QFETCH(QString, text);
        QFETCH(StrengthRating, rating);
        // Despite its name, isStrong returns the full five-step rating, not a yes or no.
        QCOMPARE(isStrong(text), rating);
        // QTEST reads the expected value from the named column of the current row, which is why
        // the colour has no QFETCH.
        QTEST(passwordStrenght(text), "color");
    }

    // The four class columns say which classes are demanded; false means not asked for, not
    // forbidden. "a1\nb" with lower and digits demanded therefore passes whatever else it holds.
    void requirement_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("symbols");
        QTest::addColumn<bool>("lower");
        QTest::addColumn<bool>("upper");
        QTest::addColumn<bool>("digits");
        QTest::addColumn<bool>("meets");

        QTest::newRow("no class asked, empty text") << "" << false << false << false << false << true;
        QTest::newRow("no class asked, any text") << "\n\n" << false << false << false << false << true;
        // The requirement check stops at the line break, as the rating does. The same text is
        // accepted by includesNum in singleClassChecks, so the two searches must not be merged
        // into one.
        QTest::newRow("digit after the line break") << "ab\n1" << false << false << false << true << false;
        QTest::newRow("digit before the line break") << "a1\nb" << false << true << false << true << true;
        QTest::newRow("symbol missing") << "aA1" << true << true << true << true << false;
        QTest::newRow("all four") << "aA1@" << true << true << true << true << true;
        QTest::newRow("order does not matter") << "@1Aa" << true << true << true << true << true;
        QTest::newRow("case-sensitive") << "ABC" << false << true << false << false << false;
        QTest::newRow("accented upper-case is no class")
            << QString::fromUtf16(u"\u00c9\u00c0") << false << false << true << false << false;
    }

    void requirement()
    {
        QFETCH(QString, text);
        QFETCH(bool, symbols);
        QFETCH(bool, lower);
        QFETCH(bool, upper);
        QFETCH(bool, digits);
        // The braces fill the requirement by position: symbols, lower, upper, digits. All four are
        // bool, so a swapped pair would still compile and only the rows asking for some classes
        // could reveal it.
        QTEST(StringValidators::meetsPasswordRequirement(text, {symbols, lower, upper, digits}), "meets");
    }

    // Each row gives the answer of all four checks, so a text meant for one class also proves that
    // the other three do not react to it.
    void singleClassChecks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("sym");
        QTest::addColumn<bool>("num");
        QTest::addColumn<bool>("upper");
        QTest::addColumn<bool>("lower");

        QTest::newRow("empty") << "" << false << false << false << false;
        // Unlike the rating and the requirement check, these searches go past line breaks.
        QTest::newRow("digit after a line break is found") << "ab\n1" << false << true << false << true;
        QTest::newRow("upper-case after a line break is found") << "\r\nZ" << false << false << true << false;
        QTest::newRow("space, quotes and slashes are no symbols") << " '\"/\\|`" << false << false << false << false;
        // One match anywhere makes this row pass, so it cannot tell whether a single symbol is
        // missing from the set. eachSymbolIsItsOwnClassMember covers that.
        QTest::newRow("each listed symbol")
            << QString::fromUtf16(u"!@#$&*~_+=^%()[]{};:,.<>?-") << true << false << false << false;
        QTest::newRow("accented letters are no class")
            << QString::fromUtf16(u"\u00e9\u00c9\u00df") << false << false << false << false;
        // U+FF11 is a decimal digit in Unicode, so a Unicode-aware digit class would accept it and
        // fail this row.
        QTest::newRow("full-width digit is no digit")
            << QString::fromUtf16(u"\uff11") << false << false << false << false;
    }

    void singleClassChecks()
    {
        QFETCH(QString, text);
        QTEST(StringValidators::includesSym(text), "sym");
        QTEST(StringValidators::includesNum(text), "num");
        QTEST(StringValidators::includesUpper(text), "upper");
        QTEST(StringValidators::includesLower(text), "lower");
    }

    void eachSymbolIsItsOwnClassMember()
    {
        // Every symbol alone must count: an escaping mistake in the class would drop some.
        for (const QChar symbol : QStringView(u"!@#$&*~_+=^%()[]{};:,.<>?-"))
            QVERIFY2(StringValidators::includesSym(QString(symbol)), qPrintable(QString(symbol)));
    }

    // Against the full width of 400 the expected shares are 1, 0.6, 0.5, 0.3 and 0.2. The values
    // are written with .0 because the column holds double.
    void barWidth_data()
    {
        QTest::addColumn<StrengthRating>("rating");
        QTest::addColumn<double>("width");
        QTest::newRow("very strong") << StrengthRating::VeryStrong << 400.0;
        QTest::newRow("strong") << StrengthRating::Strong << 240.0;
        QTest::newRow("medium") << StrengthRating::Medium << 200.0;
        QTest::newRow("weak") << StrengthRating::Weak << 120.0;
        QTest::newRow("very weak") << StrengthRating::VeryWeak << 80.0;
    }

    void barWidth()
    {
        QFETCH(StrengthRating, rating);
        QTEST(containerWidth(rating, 400.0), "width");
    }

    // The expected texts are compared in full, quotation marks and dollar sign included. Note that
    // strengthRatingName answers in English while generatorLabel answers in Italian.
    void adviceQuotesTheExample()
    {
        QCOMPARE(adviceLine(StrengthRating::Medium),
            QStringLiteral("Password media, si consiglia l'aggiunta di caratteri speciali e numeri "
                           "(es. \"1,2,!,$\")"));
        QCOMPARE(strengthRatingName(StrengthRating::VeryStrong), QStringLiteral("Very strong"));
        QCOMPARE(generatorLabel(StrengthRating::VeryWeak), QStringLiteral("Molto debole"));
    }

    // The rating shown is never better than the class rule or the estimate: names, teams,
    // banks and years with a capital, a digit and a symbol are guessed early.
    void ratingShownTakesTheWorse_data()
    {
        // byClasses is the verdict of isStrong, shown that of passwordRating. The last column is
        // separate from both: the team and bank rows drop to Medium and are still not refused,
        // while the two common patterns drop to VeryWeak and are.
        QTest::addColumn<QString>("password");
        QTest::addColumn<StrengthRating>("byClasses");
        QTest::addColumn<StrengthRating>("shown");
        QTest::addColumn<bool>("refusedAsGuessable");
        QTest::newRow("team and year") << "Juventus1897!" << StrengthRating::VeryStrong << StrengthRating::Medium
                                       << false;
        QTest::newRow("bank and year") << "Intesa2024!" << StrengthRating::VeryStrong << StrengthRating::Medium
                                       << false;
        QTest::newRow("the most common pattern")
            << "Password1!" << StrengthRating::VeryStrong << StrengthRating::VeryWeak << true;
        QTest::newRow("l33t common word")
            << "N3w!password" << StrengthRating::VeryStrong << StrengthRating::VeryWeak << true;
        QTest::newRow("random, all classes")
            << "Xy9!kL3@mNq2" << StrengthRating::VeryStrong << StrengthRating::VeryStrong << false;
        // A long passphrase of one class keeps the class rule's verdict.
        QTest::newRow("passphrase, one class")
            << "correct horse battery staple" << StrengthRating::VeryWeak << StrengthRating::VeryWeak << false;
    }
    void ratingShownTakesTheWorse()
    {
        QFETCH(QString, password);
        QFETCH(StrengthRating, byClasses);
        QFETCH(StrengthRating, shown);
        QFETCH(bool, refusedAsGuessable);
        QCOMPARE(isStrong(password), byClasses);
        QCOMPARE(guessability::passwordRating(password), shown);
        // An empty reason means the password is not refused, so the negated isEmpty is what lines
        // up with the column.
        QCOMPARE(!guessability::guessableReason(password).isEmpty(), refusedAsGuessable);
        // The advice has to speak of guessing only where the estimate lowered the rating. The
        // random and passphrase rows keep their class verdict and skip this check.
        if (shown != byClasses)
            QVERIFY(guessability::adviceFor(password).contains(u"indovinare"));
    }
};

// The guiless main starts no GUI application, so the test runs without a display. The moc file is
// included below because the Q_OBJECT class is declared in a .cpp.
QTEST_GUILESS_MAIN(TestPasswordStrength)
#include "tst_password_strength.moc"
