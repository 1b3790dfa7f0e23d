#include "../../support/manual_scheduler.h"
#include "app/generator/password_generator_controller.h"
#include "app/shell/navigator.h"
#include "app/shell/notices.h"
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

    AppServices services()
    {
        AppServices services;
        services.navigator = &navigator;
        services.notices = &notices;
        services.clipboard = &clipboard;
        services.timers = &time;
        return services;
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
