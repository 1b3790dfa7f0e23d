#include "core/generator/eff_word_list.h"
#include "core/generator/generator_settings.h"
#include "core/generator/guessability.h"
#include "core/generator/passphrase_generator.h"

#include <QSet>
#include <QTest>

#include <deque>
#include <stdexcept>

namespace {

// Replays fixed indexes; a draw past the script or outside its range fails the test.
RandomIndexSource scripted(std::deque<quint32> indexes, QList<quint32> *ranges = nullptr)
{
    return [indexes = std::move(indexes), ranges](quint32 n) mutable {
        if (ranges)
            ranges->append(n);
        if (indexes.empty())
            throw std::runtime_error("script exhausted");
        const quint32 next = indexes.front();
        indexes.pop_front();
        return next;
    };
}

// The index of "t-shirt" in the EFF large list, one of its few words with a '-'.
constexpr quint32 tShirt = 6639;

} // namespace

class TestPassphrase : public QObject
{
    Q_OBJECT

private slots:
    // The compiled-in list is the whole EFF list: a short or repeated one would make every
    // passphrase weaker than the 12.9 bits a word is assumed to give.
    void wordListIsTheWholeEffList()
    {
        const auto list = effLargeWordList();
        QCOMPARE(list.size(), std::size_t(7776));
        QSet<QByteArray> distinct;
        for (const char *word : list)
            distinct.insert(word);
        QCOMPARE(distinct.size(), 7776);
        QCOMPARE(QByteArray(list.front()), QByteArray("abacus"));
        QCOMPARE(QByteArray(list.back()), QByteArray("zoom"));
    }

    // Words by index from the whole list, the separator between them, capitals on each
    // word's initial and the digit after the word drawn for it.
    void draws_data()
    {
        QTest::addColumn<PassphraseOptions>("options");
        QTest::addColumn<QList<quint32>>("indexes");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QList<quint32>>("ranges");
        const QList<quint32> three {7776, 7776, 7776};
        QTest::newRow("plain") << PassphraseOptions {3, QStringLiteral("-"), false, false}
                               << QList<quint32> {0, 7775, 1} << "abacus-zoom-abdomen" << three;
        QTest::newRow("capitals, space") << PassphraseOptions {3, QStringLiteral(" "), true, false}
                                         << QList<quint32> {0, 7775, 1} << "Abacus Zoom Abdomen" << three;
        QTest::newRow("digit on the second word")
            << PassphraseOptions {3, QStringLiteral("."), true, true} << QList<quint32> {0, 7775, 1, 1, 7}
            << "Abacus.Zoom7.Abdomen" << QList<quint32> {7776, 7776, 7776, 3, 10};
    }
    void draws()
    {
        QFETCH(PassphraseOptions, options);
        QFETCH(QList<quint32>, indexes);
        QFETCH(QString, expected);
        QFETCH(QList<quint32>, ranges);
        QList<quint32> seen;
        QCOMPARE(generatePassphrase(options, scripted({indexes.cbegin(), indexes.cend()}, &seen)), expected);
        QCOMPARE(seen, ranges);
    }

    void refusesWhatCannotBe()
    {
        PassphraseOptions options;
        options.words = PassphraseOptions::minWords - 1;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, generatePassphrase(options));
        options.words = PassphraseOptions::maxWords + 1;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, generatePassphrase(options));
        options.words = 3;
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, generatePassphrase(options, [](quint32 n) { return n; }));
    }

    // The defaults make what the rating calls strong; settings the class rule marks down
    // say which classes the drawn passphrase still lacks (the estimate of five words is high
    // whatever they are). The draws are scripted: a few EFF words hold a '-' ("t-shirt"),
    // which gives a space-separated passphrase the symbol its settings alone would not.
    void ratingOfTheSettings_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<bool>("capitals");
        QTest::addColumn<bool>("digit");
        QTest::addColumn<QList<quint32>>("words");
        QTest::addColumn<QString>("note");
        const PassphraseOptions defaults;
        const QList<quint32> plain {100, 2000, 4000, 6000, 7000};
        const QList<quint32> withTShirt {100, 2000, 4000, tShirt, 7000};
        QTest::newRow("defaults") << defaults.separator << defaults.capitals << defaults.digit << plain << QString();
        QTest::newRow("lowercase") << "-" << false << true << withTShirt << "Per la regola servono anche maiuscole.";
        QTest::newRow("lowercase, no digit")
            << "." << false << false << plain << "Per la regola servono anche maiuscole e numeri.";
        QTest::newRow("spaces") << " " << true << true << plain
                                << "Per la regola servono anche simboli (lo spazio non conta).";
        QTest::newRow("spaces, a hyphenated word") << " " << true << true << withTShirt << QString();
        QTest::newRow("spaces, plain")
            << " " << false << false << plain
            << "Per la regola servono anche maiuscole, numeri e simboli (lo spazio non conta).";
        QTest::newRow("spaces, plain, a hyphenated word")
            << " " << false << false << withTShirt << "Per la regola servono anche maiuscole e numeri.";
    }
    void ratingOfTheSettings()
    {
        QFETCH(QString, separator);
        QFETCH(bool, capitals);
        QFETCH(bool, digit);
        QFETCH(QList<quint32>, words);
        QFETCH(QString, note);
        std::deque<quint32> draws(words.cbegin(), words.cend());
        if (digit)
            draws.insert(draws.end(), {1, 7}); // a 7 after the second word
        const QString passphrase = generatePassphrase({int(words.size()), separator, capitals, digit}, scripted(draws));
        QCOMPARE(passphrase.contains(QLatin1Char('-')), separator == u"-" || words.contains(tShirt));
        QCOMPARE(guessability::classRuleNote(passphrase), note);
        QCOMPARE(isStrongEnough(guessability::passwordRating(passphrase)), note.isEmpty());
    }

    // What the page stores comes back as it was; a damaged or foreign text falls back
    // member by member, never to an impossible setting.
    void settingsRoundTrip()
    {
        GeneratorSettings settings;
        settings.mode = GeneratorSettings::Mode::Passphrase;
        settings.length = 64;
        settings.classes = {false, true, false, true};
        settings.excludeDuplicates = true;
        settings.passphrase = {12, QStringLiteral(" "), false, true};
        QCOMPARE(GeneratorSettings::fromStoredText(settings.toStoredText()), settings);
    }
    void settingsFromDamagedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("words");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<int>("classes");
        QTest::newRow("not JSON") << "{garbage" << 10 << 5 << "-" << 4;
        QTest::newRow("too long, too few words") << R"({"length":65,"words":2})" << 10 << 5 << "-" << 4;
        QTest::newRow("in range") << R"({"length":64,"words":12,"separator":"_"})" << 64 << 12 << "_" << 4;
        QTest::newRow("wrong types") << R"({"length":"20","words":true,"separator":7})" << 10 << 5 << "-" << 4;
        QTest::newRow("unknown separator") << R"({"separator":"\/"})" << 10 << 5 << "-" << 4;
        QTest::newRow("no class left") << R"({"lower":false,"upper":false,"digits":false,"symbols":false})" << 10 << 5
                                       << "-" << 4;
        QTest::newRow("one class") << R"({"lower":false,"upper":false,"symbols":false})" << 10 << 5 << "-" << 1;
    }
    void settingsFromDamagedText()
    {
        QFETCH(QString, text);
        const GeneratorSettings settings = GeneratorSettings::fromStoredText(text);
        QTEST(settings.length, "length");
        QTEST(settings.passphrase.words, "words");
        QTEST(settings.passphrase.separator, "separator");
        QTEST(settings.classes.count(), "classes");
    }
};

QTEST_GUILESS_MAIN(TestPassphrase)
#include "tst_passphrase.moc"
