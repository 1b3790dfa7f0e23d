/*
 * These cases drive SecretClipboard against the real clipboard while a manual scheduler supplies
 * the time, so the thirty-second clear runs without waiting. They check that a secret is cleared
 * on time, on request and on quitting, but that anything copied since is left alone. One case
 * needs a second program to read the clipboard: it starts this same executable again with an
 * environment variable set, and main then runs the probe instead of the tests.
 */
#include "../../support/manual_scheduler.h"
#include "platform/clipboard_hints.h"
#include "platform/secret_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

// Its presence switches the process to the probe role, and its value is the format whose bytes are
// printed.
const char *probeVariable = "VELANDRA_CLIPBOARD_PROBE";

// Another X client: prints the clipboard's formats and the bytes of one of them, hex.
int probeClipboard(int argc, char **argv, const QByteArray &format)
{
    // Being a separate process with its own application object, the probe has to fetch the data
    // from the owner and cannot see the test's in-process copy.
    QGuiApplication app(argc, argv);
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QTextStream out(stdout);
    out << data->formats().join(u',') << '\n' << data->data(QString::fromUtf8(format)).toHex() << '\n';
    return 0;
}

} // namespace

class TestSecretClipboard : public QObject
{
    Q_OBJECT

    QClipboard *clipboard() { return QGuiApplication::clipboard(); }

private slots:
    // Gives every case a known text that is no secret, so nothing left by the previous case can
    // satisfy a check.
    void init() { clipboard()->setText(QStringLiteral("before")); }

    // What another program sees on the X clipboard: the text and the manager hint.
    void anotherProgramSeesTheTextAndTheSecretHint()
    {
        ManualScheduler scheduler;
        // The scheduler lives on the stack, so the shared pointer gets a deleter that does
        // nothing. It is declared first and therefore outlives the object using it.
        SecretClipboard secrets(clipboard(), std::shared_ptr<Scheduler>(&scheduler, [](auto *) {}));
        secrets.copyWithAutoClear(QStringLiteral("s3cret pàss"));

        QProcess probe;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(probeVariable), QStringLiteral("x-kde-passwordManagerHint"));
        probe.setProcessEnvironment(environment);
        // Connected before the start, so the end of the process cannot be missed.
        QSignalSpy finished(&probe, &QProcess::finished);
        probe.start(QCoreApplication::applicationFilePath());
        // Spin our event loop meanwhile: we own the selection and must answer its requests.
        QVERIFY(finished.wait(20000));
        const auto lines = QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n');
        // A probe that printed nothing gives a list with one empty element, and its error output
        // is shown instead of lines[1] being read out of range.
        QVERIFY2(lines.size() >= 2, qPrintable(probe.readAllStandardError()));
        QVERIFY2(lines[0].split(u',').contains(QStringLiteral("x-kde-passwordManagerHint")), qPrintable(lines[0]));
        QVERIFY(lines[0].split(u',').contains(QStringLiteral("text/plain")));
        // The hint's bytes arrive as 736563726574, which decodes to "secret".
        QCOMPARE(QByteArray::fromHex(lines[1].toLatin1()), QByteArrayLiteral("secret"));
        QCOMPARE(clipboard()->text(), QStringLiteral("s3cret pàss"));
    }

    void windowsHintsAreTheRegisteredFormatsWithDwordZero()
    {
        const QByteArray zero(4, '\0');
        // Qt's way of naming a native Windows clipboard format in a MIME string. The quote opened
        // here is closed at the end of each name below. The lists are compared in order, so
        // reordering the hints also fails.
        const QString prefix = QStringLiteral("application/x-qt-windows-mime;value=\"");
        QCOMPARE(windowsSecretHints(),
            QList<ClipboardHint>({{prefix + QStringLiteral("ExcludeClipboardContentFromMonitorProcessing\""), zero},
                {prefix + QStringLiteral("Clipboard Viewer Ignore\""), zero},
                {prefix + QStringLiteral("CanIncludeInClipboardHistory\""), zero},
                {prefix + QStringLiteral("CanUploadToCloudClipboard\""), zero}}));
    }

    void clearsAfterThirtySecondsOnlyIfUnchanged_data()
    {
        QTest::addColumn<QString>("copiedMeanwhile");
        QTest::addColumn<QString>("after");
        // An empty first column means that nothing is copied meanwhile; an empty second one means
        // that the clipboard ends up cleared.
        QTest::newRow("still the secret") << QString() << QString();
        QTest::newRow("user copied other text") << QStringLiteral("other") << QStringLiteral("other");
    }

    void clearsAfterThirtySecondsOnlyIfUnchanged()
    {
        QFETCH(QString, copiedMeanwhile);
        QFETCH(QString, after);
        auto scheduler = std::make_shared<ManualScheduler>();
        SecretClipboard secrets(clipboard(), scheduler);
        secrets.copyWithAutoClear(QStringLiteral("pw"));
        if (!copiedMeanwhile.isEmpty())
            clipboard()->setText(copiedMeanwhile);

        // One millisecond short of thirty seconds nothing may have changed; the next step reaches
        // exactly 30000 ms, which pins the delay from both sides.
        scheduler->advance(29999ms);
        QCOMPARE(clipboard()->text(), copiedMeanwhile.isEmpty() ? QStringLiteral("pw") : copiedMeanwhile);
        scheduler->advance(1ms);
        QCOMPARE(clipboard()->text(), after);
    }

    void newerCopyIsNotClearedByAnOlderTimer()
    {
        auto scheduler = std::make_shared<ManualScheduler>();
        SecretClipboard secrets(clipboard(), scheduler);
        secrets.copyWithAutoClear(QStringLiteral("same"));
        scheduler->advance(20s);
        secrets.copyWithAutoClear(QStringLiteral("same")); // e.g. from another screen
        // At 30 s the first copy's timer would be due, but the second copy was made at 20 s and
        // lasts until 50 s. The texts are equal, so comparing the clipboard with the secret is not
        // enough to tell the copies apart.
        scheduler->advance(10s);
        QCOMPARE(clipboard()->text(), QStringLiteral("same"));
        scheduler->advance(20s);
        QCOMPARE(clipboard()->text(), QString());
    }

    void cancelledClearLeavesTheClipboard()
    {
        auto scheduler = std::make_shared<ManualScheduler>();
        SecretClipboard secrets(clipboard(), scheduler);
        auto clear = secrets.copyWithAutoClear(QStringLiteral("username"));
        clear.cancel();
        // Twice the normal delay, so a clear that was still pending would have run.
        scheduler->advance(60s);
        QCOMPARE(clipboard()->text(), QStringLiteral("username"));
    }

    void lockHookClearsOnlyAStillPresentSecret()
    {
        auto scheduler = std::make_shared<ManualScheduler>();
        SecretClipboard secrets(clipboard(), scheduler);
        secrets.copyWithAutoClear(QStringLiteral("pw"));
        secrets.clearSecretNow();
        QCOMPARE(clipboard()->text(), QString());

        secrets.copyWithAutoClear(QStringLiteral("pw"));
        clipboard()->setText(QStringLiteral("mine"));
        secrets.clearSecretNow();
        QCOMPARE(clipboard()->text(), QStringLiteral("mine"));
        // Nothing is held any more: a later "pw" copied by the user elsewhere stays.
        clipboard()->setText(QStringLiteral("pw"));
        // Both copies above were made at time zero, so their timers would be due now. The
        // clipboard again holds the same text as the secret, and only having let go of it keeps
        // the user's copy.
        scheduler->advance(30s);
        QCOMPARE(clipboard()->text(), QStringLiteral("pw"));
    }

    // Last: it runs the application's quit sequence.
    void quittingClearsAStillPresentSecret()
    {
        auto scheduler = std::make_shared<ManualScheduler>();
        SecretClipboard secrets(clipboard(), scheduler);
        secrets.copyWithAutoClear(QStringLiteral("pw"));
        // Quitting has no effect before the event loop runs, so it is queued to happen once exec()
        // has started.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        // The object is still alive here, so the clearing must have come from the quit sequence
        // and not from its destructor.
        QCOMPARE(clipboard()->text(), QString());
    }
};

int main(int argc, char **argv)
{
    // Tested before anything else: without this branch the child would run the whole suite again
    // and start further children.
    if (const QByteArray format = qgetenv(probeVariable); !format.isEmpty())
        return probeClipboard(argc, argv, format);
    // The clipboard needs a QGuiApplication, so the guiless main macro used for tests without a
    // GUI does not fit here.
    QGuiApplication app(argc, argv);
    TestSecretClipboard test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_secret_clipboard.moc"
