#include "../../support/manual_scheduler.h"
#include "../../support/wait_for.h"
#include "app/generator/password_generator_controller.h"
#include "app/shell/navigator.h"
#include "app/shell/notices.h"
#include "app/state/generator_settings_store.h"
#include "core/generator/guessability.h"
#include "core/generator/string_validators.h"
#include "platform/secret_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// What the generator reaches: the navigator, the notices, and the clipboard and the
// feedback timers on a clock the test moves.
struct Services
{
    Navigator navigator {nullptr};
    Notices notices {nullptr};
    ManualScheduler time;
    SecretClipboard clipboard {QGuiApplication::clipboard(), std::shared_ptr<Scheduler>(&time, [](auto *) {})};

    // This device's generator settings, when the test asks for them.
    std::unique_ptr<GeneratorSettingsStore> settings;

    AppServices services()
    {
        AppServices services;
        services.navigator = &navigator;
        services.notices = &notices;
        services.clipboard = &clipboard;
        services.timers = &time;
        services.generatorSettings = settings.get();
        return services;
    }

    // The store as a new start of the application finds it in the keyring.
    void restart()
    {
        if (settings)
            QTRY_VERIFY(!settings->writing());
        settings = std::make_unique<GeneratorSettingsStore>(createStorageService());
        runTask(settings->whenLoaded());
    }
};

bool onlyDigits(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

} // namespace

class TestGeneratorPanel : public QObject
{
    Q_OBJECT

private slots:
    // Every visit starts at 10 characters of all four classes, rated "Molto forte", with
    // the bar across the whole width.
    void startsVeryStrong()
    {
        Services s;
        PasswordGeneratorController generator(s.services());
        QCOMPARE(generator.output().size(), 10);
        QVERIFY(StringValidators::meetsPasswordRequirement(generator.output(), ClassFlags::all()));
        // The class rule says "Molto forte"; the estimate of a random text may say less,
        // and the label never says more than either.
        QCOMPARE(isStrong(generator.output()), StrengthRating::VeryStrong);
        QCOMPARE(generator.ratingLabel(), generatorLabel(guessability::passwordRating(generator.output())));
        QVERIFY(!generator.excludeDuplicates());
    }

    // The slider's value is rounded, regenerates at once and rates the result.
    void lengthRegenerates_data()
    {
        QTest::addColumn<qreal>("length");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("label");
        QTest::addColumn<qreal>("share");
        QTest::newRow("8: strong") << 8.0 << 8 << "Forte" << 0.6;
        QTest::newRow("9.4 rounds down") << 9.4 << 9 << "Forte" << 0.6;
        QTest::newRow("12.6 rounds up") << 12.6 << 13 << "Molto forte" << 1.0;
        QTest::newRow("20") << 20.0 << 20 << "Molto forte" << 1.0;
    }
    void lengthRegenerates()
    {
        QFETCH(qreal, length);
        QFETCH(int, expected);
        QFETCH(QString, label);
        QFETCH(qreal, share);
        Services s;
        PasswordGeneratorController generator(s.services());
        QSignalSpy regenerated(&generator, &PasswordGeneratorController::outputChanged);
        generator.setLength(length);
        QCOMPARE(regenerated.size(), 1);
        QCOMPARE(generator.output().size(), expected);
        // The class rule's label and bar, unless the estimate of this random text is lower.
        const StrengthRating shown = guessability::passwordRating(generator.output());
        QCOMPARE(generator.ratingLabel(), shown == isStrong(generator.output()) ? label : generatorLabel(shown));
        QCOMPARE(generator.barShare(), containerWidth(shown, 1.0));
        QVERIFY(shown == isStrong(generator.output()) || share > containerWidth(shown, 1.0));
    }

    // The last class that is on cannot be turned off: the switch stays and nothing changes.
    void lastClassStaysOn()
    {
        Services s;
        PasswordGeneratorController generator(s.services());
        QVERIFY(generator.setClass(PasswordGeneratorController::Lowercase, false));
        QVERIFY(generator.setClass(PasswordGeneratorController::Uppercase, false));
        QVERIFY(generator.setClass(PasswordGeneratorController::Symbols, false));
        QVERIFY(onlyDigits(generator.output()));

        const QString before = generator.output();
        QSignalSpy changed(&generator, &PasswordGeneratorController::settingsChanged);
        QVERIFY(!generator.setClass(PasswordGeneratorController::Numbers, false));
        QVERIFY(generator.useNumbers());
        QCOMPARE(changed.size(), 0);
        QCOMPARE(generator.output(), before);

        // Another class on again frees the digits switch.
        QVERIFY(generator.setClass(PasswordGeneratorController::Symbols, true));
        QVERIFY(generator.setClass(PasswordGeneratorController::Numbers, false));
        QVERIFY(!generator.useNumbers());
    }

    // "Escludi duplicati" turns itself off once the classes on hold fewer characters than
    // the length asks for; until then the password repeats no character.
    void exclusionTurnsItselfOff()
    {
        Services s;
        PasswordGeneratorController generator(s.services());
        generator.setClass(PasswordGeneratorController::Lowercase, false);
        generator.setClass(PasswordGeneratorController::Uppercase, false);
        generator.setClass(PasswordGeneratorController::Symbols, false);
        generator.setExcludeDuplicates(true);
        QVERIFY(generator.excludeDuplicates());
        QCOMPARE(QSet<QChar>(generator.output().cbegin(), generator.output().cend()).size(), 10);

        generator.setLength(11);
        QVERIFY(!generator.excludeDuplicates());
        QCOMPARE(generator.output().size(), 11);
        QVERIFY(onlyDigits(generator.output()));
    }

    // Copying twice within 1.4 s keeps the check mark until 1.4 s after the second copy,
    // and only the second copy's clear remains: 30 s after it the clipboard is empty.
    void copyFeedbackAndClear()
    {
        Services s;
        QClipboard *clipboard = QGuiApplication::clipboard();
        PasswordGeneratorController generator(s.services());
        generator.copy();
        QCOMPARE(clipboard->text(), generator.output());
        QVERIFY(generator.copied());
        QCOMPARE(s.notices.lastText(), QStringLiteral("Password copiata: verrà rimossa dagli appunti tra 30 secondi"));

        s.time.advance(1000ms);
        generator.regenerate();
        const QString second = generator.output();
        generator.copy();
        s.time.advance(1000ms);
        QVERIFY(generator.copied());
        s.time.advance(400ms);
        QVERIFY(!generator.copied());

        // The first copy's clear would have fallen due here: it was cancelled.
        s.time.advance(27600ms);
        QCOMPARE(clipboard->text(), second);
        s.time.advance(1000ms);
        QCOMPARE(clipboard->text(), QString());
        QCOMPARE(s.time.pendingCount(), std::size_t(0));
    }

    // Closing the screen stops the check mark's timer; a scheduled clear still runs.
    void clearOutlivesTheScreen()
    {
        Services s;
        {
            PasswordGeneratorController generator(s.services());
            generator.copy();
        }
        QCOMPARE(s.time.pendingCount(), std::size_t(1));
        s.time.advance(30s);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }

    // The page goes up to 64 characters; the editor's generator keeps to 8-20 and makes
    // characters only.
    void lengthRangeByScreen()
    {
        Services s;
        PasswordGeneratorController page(s.services());
        QCOMPARE(page.maxLength(), 64);
        page.setLength(80);
        QCOMPARE(page.output().size(), 64);

        PasswordGeneratorController editor(s.services());
        editor.setSelectionMode(true);
        QCOMPARE(editor.maxLength(), 20);
        editor.setLength(64);
        QCOMPARE(editor.output().size(), 20);
        editor.setMode(PasswordGeneratorController::Passphrase);
        QCOMPARE(editor.mode(), PasswordGeneratorController::Characters);
    }

    // A passphrase has the words, separator, capitals and digit it was asked for.
    void passphraseFollowsItsSettings_data()
    {
        QTest::addColumn<int>("words");
        QTest::addColumn<int>("separator");
        QTest::addColumn<bool>("capitals");
        QTest::addColumn<bool>("digit");
        // Not "-": the EFF list's few hyphenated words ("t-shirt") would read as two here.
        QTest::newRow("five, underscores") << 5 << 2 << true << true;
        QTest::newRow("twelve, spaces, plain") << 12 << 4 << false << false;
        QTest::newRow("three, dots, digit") << 3 << 1 << false << true;
    }
    void passphraseFollowsItsSettings()
    {
        QFETCH(int, words);
        QFETCH(int, separator);
        QFETCH(bool, capitals);
        QFETCH(bool, digit);
        Services s;
        PasswordGeneratorController generator(s.services());
        generator.setMode(PasswordGeneratorController::Passphrase);
        generator.setWords(words);
        generator.setSeparatorIndex(separator);
        generator.setCapitals(capitals);
        generator.setDigit(digit);

        const QString separatorText = passphraseSeparators().at(separator);
        const QStringList parts = generator.output().split(separatorText);
        QCOMPARE(parts.size(), words);
        int digits = 0;
        for (const QString &part : parts) {
            QVERIFY2(!part.isEmpty(), qPrintable(generator.output()));
            QCOMPARE(part.at(0).isUpper(), capitals);
            digits += int(std::count_if(part.cbegin(), part.cend(), [](QChar c) { return c.isDigit(); }));
        }
        QCOMPARE(digits, digit ? 1 : 0);
        QCOMPARE(generator.ratingLabel(), generatorLabel(guessability::passwordRating(generator.output())));
    }

    // The page's passphrase starts rated strong with nothing to explain; settings the class
    // rule marks down say why beside the rating.
    void passphraseRatingSaysWhy()
    {
        Services s;
        PasswordGeneratorController page(s.services());
        page.setMode(PasswordGeneratorController::Passphrase);
        QVERIFY2(isStrongEnough(guessability::passwordRating(page.output())), qPrintable(page.output()));
        QCOMPARE(page.ratingNote(), QString());
        QSignalSpy outputs(&page, &PasswordGeneratorController::outputChanged);
        page.setCapitals(false);
        QVERIFY(!outputs.isEmpty());
        QCOMPARE(page.ratingLabel(), QStringLiteral("Media"));
        QCOMPARE(page.ratingNote(), QStringLiteral("Per la regola servono anche maiuscole."));
        page.setCapitals(true);
        QCOMPARE(page.ratingNote(), QString());
    }

    // The page starts where it was left on this device, also after a restart; the
    // editor's generator starts from the defaults and leaves the page's settings alone.
    void pageRemembersItsSettings()
    {
        runTask(createStorageService()->deleteKey(GeneratorSettingsStore::key));
        Services s;
        s.restart();
        {
            PasswordGeneratorController page(s.services());
            QCOMPARE(page.mode(), PasswordGeneratorController::Characters);
            QCOMPARE(page.roundedLength(), 10);
            page.setMode(PasswordGeneratorController::Passphrase);
            page.setWords(8);
            page.setLength(32);
        }
        s.restart();
        {
            PasswordGeneratorController page(s.services());
            QCOMPARE(page.mode(), PasswordGeneratorController::Passphrase);
            QCOMPARE(page.words(), 8);
            QCOMPARE(page.roundedLength(), 32);
            QVERIFY(page.output().count(QLatin1Char('-')) >= 7);

            PasswordGeneratorController editor(s.services());
            editor.setSelectionMode(true);
            QCOMPARE(editor.mode(), PasswordGeneratorController::Characters);
            QCOMPARE(editor.roundedLength(), 10);
            editor.setLength(12);
        }
        s.restart();
        PasswordGeneratorController page(s.services());
        QCOMPARE(page.words(), 8);
        QCOMPARE(page.roundedLength(), 32);
    }

    // In selection mode "Usa questa password" closes the generator handing the password to
    // the editor below; the close button hands nothing.
    void selectionReturnsThePassword()
    {
        Services s;
        s.navigator.replaceAll(QStringLiteral("AuthGate"));
        const int route = s.navigator.push(QStringLiteral("PasswordGeneratorPage"));
        PasswordGeneratorController generator(s.services());
        QSignalSpy results(&s.navigator, &Navigator::resultReturned);

        generator.usePassword(); // not in selection mode: nothing to hand back
        QCOMPARE(results.size(), 0);
        QCOMPARE(s.navigator.depth(), 2);

        generator.setSelectionMode(true);
        generator.usePassword();
        QCOMPARE(results.size(), 1);
        QCOMPARE(results.at(0).at(0).toInt(), route);
        QCOMPARE(results.at(0).at(1).toString(), generator.output());
        QCOMPARE(s.navigator.depth(), 1);

        s.navigator.push(QStringLiteral("PasswordGeneratorPage"));
        generator.close();
        QCOMPARE(results.size(), 1);
        QCOMPARE(s.navigator.depth(), 1);
    }
};

QTEST_MAIN(TestGeneratorPanel)
#include "tst_generator_panel.moc"
