/*
 * Tests the update logic without a window: the offer, the installation, the progress texts, the
 * start-up check and the row in the settings. SteeredFlow wraps a real UpdateFlow whose parts are
 * steered and counted through plain fields, and its gates hold a check or an installation halfway
 * so that a test can look at the running state. A test starts a task, answers the confirmation and
 * then runs the task to its end. Where choices must survive a restart, a second SteeredFlow over
 * the same settings file stands for the next start.
 */
#include "../../support/wait_for.h"
#include "app/shell/notices.h"
#include "app/update/update_flow.h"
#include "app/update/update_progress_controller.h"
#include "app/update/update_row_controller.h"
#include "core/async/next_emission.h"
#include "core/update/update_failure.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Holds a check or an installation until the test lets it go on.
class Gate : public QObject
{
    Q_OBJECT

signals:
    void opened();
};

namespace {

const PlatformUpdateInfo kOffer {"99.0.0", "http://127.0.0.1:1/velandra.zip", "Novità", "ab", "cd"};

// A flow over parts the test steers: the check answers `offer` once the gate opens; the
// installation reports what `steps` says, then fails with `failure` or ends the process.
struct SteeredFlow
{
    // Emitting opened() on a gate lets a held coroutine go on. The hold flags have to be set
    // before the check or installation reaches them.
    Gate checkGate;
    Gate installGate;
    std::optional<PlatformUpdateInfo> offer = kOffer;
    int checks = 0;
    // Each started installation is recorded, even one that fails later, so an empty list proves
    // that none began.
    QList<PlatformUpdateInfo> installs;
    std::optional<QString> failure;
    bool ended = false;
    bool holdCheck = false;
    bool holdInstall = false;
    QString version = "1.0.0";
    // When set, the reason why the offered release cannot be installed here.
    std::optional<QString> refusal;
    int cleanUps = 0;
    // Empty unless a test passes its own, in which case the flow works with choices kept in that
    // test's file.
    std::shared_ptr<UpdateChoices> choices;

    explicit SteeredFlow(std::shared_ptr<UpdateChoices> kept = {})
        : choices(std::move(kept))
    { }

    // A static function with a pointer, not a coroutine lambda: parameters live in the coroutine's
    // frame, while a lambda's captures would be lost with the closure if it went away during a
    // wait.
    static QCoro::Task<std::optional<PlatformUpdateInfo>> runCheck(SteeredFlow *self)
    {
        // Counted before the wait, so a held check already shows up in the total.
        ++self->checks;
        if (self->holdCheck)
            co_await nextEmission(&self->checkGate, &Gate::opened);
        // Read after the gate has opened, so the answer is what the field holds at that moment.
        co_return self->offer;
    }

    static QCoro::Task<QString> runInstall(
        SteeredFlow *self, PlatformUpdateInfo entry, UpdateProgressCallback report, std::function<void()> onExit)
    {
        self->installs.append(entry);
        report({UpdateStage::Downloading, 0.5, std::nullopt});
        // The wait comes after the first report, so a test finds the dialog at half while the
        // installation is held.
        if (self->holdInstall)
            co_await nextEmission(&self->installGate, &Gate::opened);
        if (self->failure)
            throw UpdateFailure(*self->failure);
        // Reached only without a failure. onExit() comes before the return, so the process is told
        // to end while the installation task is still running.
        report({UpdateStage::Launching, std::nullopt, std::nullopt});
        onExit();
        co_return QStringLiteral("/tmp/apply_update.sh");
    }

    // Declared last: its lambdas use the members above, and being destroyed first it never
    // outlives them. They capture this, so a SteeredFlow must stay where it was built.
    UpdateFlow flow {
        UpdateFlowParts {[this] { return runCheck(this); },
            [this](PlatformUpdateInfo entry, UpdateProgressCallback report, std::function<void()> onExit) {
                return runInstall(this, std::move(entry), std::move(report), std::move(onExit));
            },
            [this] { return version; }, [] { return QStringLiteral("/home/u/.local/share/Velandra/update.log"); },
            [this] { ended = true; }, [this](const PlatformUpdateInfo &) { return refusal; }, [this] { ++cleanUps; },
            choices},
        nullptr};
};

// Whether the flow's start-up check offers its release over a screen; a no, if it does.
bool offeredAtStartUp(SteeredFlow &steered)
{
    QObject shown;
    auto checking = steered.flow.checkOnStartup(&shown);
    // Needs no waiting: without a held check the task runs straight on to the question, or ends,
    // within the call above.
    const bool offered = steered.flow.confirmationOpen();
    // An open question has to be answered, or runTask() below would wait for it without end.
    if (offered)
        steered.flow.answerConfirmation(false);
    runTask(std::move(checking));
    return offered;
}

} // namespace

class TestUpdateFlow : public QObject
{
    Q_OBJECT

private slots:
    void progressTexts_data()
    {
        QTest::addColumn<UpdateProgress>("value");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("determinate");
        QTest::addColumn<QString>("amount");
        // 22,020,096 of 52,428,800 bytes is 0.42. Divided by 1,048,576 they give 21.0 and 50.0 MB,
        // written with a decimal comma.
        QTest::newRow("downloading") << UpdateProgress {UpdateStage::Downloading, 0.42, std::nullopt, 22'020'096,
            52'428'800} << "Aggiornamento in corso"
                                     << "Download dell'aggiornamento…" << true << "42 % · 21,0 MB di 50,0 MB";
        // Without a total there is no fraction, so the bar is indeterminate and only the amount so
        // far is shown: 1536 / 1024 = 1.5 kB.
        QTest::newRow("size unknown") << UpdateProgress {UpdateStage::Downloading, std::nullopt, std::nullopt, 1536}
                                      << "Aggiornamento in corso"
                                      << "Download dell'aggiornamento…" << false << "1,5 kB scaricati";
        // A known fraction of 0.0 keeps the bar determinate, but with no byte count there is no
        // amount to show.
        QTest::newRow("nothing yet") << UpdateProgress {UpdateStage::Downloading, 0.0, std::nullopt}
                                     << "Aggiornamento in corso"
                                     << "Download dell'aggiornamento…" << true << QString();
        QTest::newRow("extracting") << UpdateProgress {UpdateStage::Extracting, std::nullopt, std::nullopt}
                                    << "Aggiornamento in corso"
                                    << "Estrazione dei file…" << false << QString();
        QTest::newRow("launching") << UpdateProgress {UpdateStage::Launching, std::nullopt, std::nullopt}
                                   << "Aggiornamento in corso"
                                   << "Riavvio in corso…" << false << QString();
        QTest::newRow("failed") << UpdateProgress {UpdateStage::Failed, std::nullopt,
            QString("Download fallito: HTTP 404")}
                                << "Aggiornamento non riuscito"
                                << "Download fallito: HTTP 404" << false << QString();
        // A failure without a message still has to say something, so a fixed text takes its place.
        QTest::newRow("failed without a message")
            << UpdateProgress {UpdateStage::Failed, std::nullopt, std::nullopt} << "Aggiornamento non riuscito"
            << "Errore sconosciuto." << false << QString();
    }
    void progressTexts()
    {
        QFETCH(UpdateProgress, value);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(bool, determinate);
        UpdateProgressController progress;
        // A new controller already stands at zero per cent of the download, before any report.
        QCOMPARE(progress.value(), (UpdateProgress {UpdateStage::Downloading, 0.0, std::nullopt}));
        progress.report(value);
        QCOMPARE(progress.title(), title);
        // The stage text and the failure text are separate; the table's one column holds whichever
        // applies to the state.
        QCOMPARE(progress.failed() ? progress.failureText() : progress.stageText(), text);
        QCOMPARE(progress.determinate(), determinate);
        // QTEST compares with the named column directly, which is why "amount" has no QFETCH.
        QTEST(progress.amountText(), "amount");
    }

    void progressNotifiesOnlyOnChange()
    {
        UpdateProgressController progress;
        QSignalSpy changed(&progress, &UpdateProgressController::changed);
        // Equal to the initial value, so it must not notify.
        progress.report({UpdateStage::Downloading, 0.0, std::nullopt});
        QCOMPARE(changed.count(), 0);
        progress.report({UpdateStage::Downloading, 0.5, std::nullopt});
        // The second real change after the 0.5, which makes the expected count 2.
        progress.reportFailure("x");
        QCOMPARE(changed.count(), 2);
    }

    // "Annulla", Escape or a click outside, or a screen gone before the answer: nothing is
    // downloaded and no progress dialog opens.
    void declinedOrAskerGoneInstallsNothing_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("askerGone");
        QTest::newRow("no") << false << false;
        // Here the answer is yes, so only the missing asker can stop the installation.
        QTest::newRow("yes, but the screen that asked is gone") << true << true;
    }
    void declinedOrAskerGoneInstallsNothing()
    {
        QFETCH(bool, answer);
        QFETCH(bool, askerGone);
        SteeredFlow steered;
        auto asker = std::make_unique<QObject>();
        auto asking = steered.flow.confirmAndInstallUpdate(kOffer, asker.get());
        // The question is open as soon as the call returns; the task then waits for the answer.
        QVERIFY(steered.flow.confirmationOpen());
        QCOMPARE(
            steered.flow.confirmationText(), QString("Versione 99.0.0 disponibile. Scaricarla e installarla ora?"));
        QCOMPARE(steered.flow.notes(), QString("Novità"));
        // Destroyed while the question is still open, so the flow has to notice the loss when the
        // answer comes.
        if (askerGone)
            asker.reset();
        steered.flow.answerConfirmation(answer);
        runTask(std::move(asking));
        QVERIFY(!steered.flow.confirmationOpen());
        QVERIFY(steered.installs.isEmpty());
        QVERIFY(!steered.flow.progressOpen());
        QVERIFY(!steered.ended);
    }

    void failureKeepsTheDialogOpenUntilClosed()
    {
        SteeredFlow steered;
        steered.failure = "Download fallito: HTTP 404, uri = http://127.0.0.1:1/velandra.zip";
        // Holds the installation so that the dialog can be examined while it runs.
        steered.holdInstall = true;
        QObject asker;
        auto asking = steered.flow.confirmAndInstallUpdate(kOffer, &asker);
        steered.flow.answerConfirmation(true);
        QTRY_VERIFY(steered.flow.progressOpen());
        QCOMPARE(steered.flow.logPath(), QString("/home/u/.local/share/Velandra/update.log"));
        QCOMPARE(steered.flow.progress()->value(), (UpdateProgress {UpdateStage::Downloading, 0.5, std::nullopt}));
        steered.flow.closeProgress(); // refused while running
        QVERIFY(steered.flow.progressOpen());

        // Lets the installation go on to its failure. The dialog stays open after the task has
        // ended, and from then on closeProgress() is accepted.
        emit steered.installGate.opened();
        runTask(std::move(asking));
        // Also shows that the offer reaches the installer unchanged, and only once.
        QCOMPARE(steered.installs, QList<PlatformUpdateInfo>({kOffer}));
        QVERIFY(steered.flow.progress()->failed());
        QCOMPARE(steered.flow.progress()->failureText(), *steered.failure);
        QVERIFY(steered.flow.progressOpen());
        QVERIFY(!steered.ended);
        steered.flow.closeProgress();
        QVERIFY(!steered.flow.progressOpen());
    }

    void successClosesTheDialogAndEndsTheProcess()
    {
        SteeredFlow steered;
        QObject asker;
        auto asking = steered.flow.confirmAndInstallUpdate(kOffer, &asker);
        steered.flow.answerConfirmation(true);
        // Nothing is held and no failure is set, so this runs through the installation up to
        // onExit(), which sets ended.
        runTask(std::move(asking));
        QVERIFY(steered.ended);
        QVERIFY(!steered.flow.progressOpen());
    }

    // Only one offer is in front of the user at a time.
    void aSecondOfferWaitsForNoOne()
    {
        SteeredFlow steered;
        QObject asker;
        auto first = steered.flow.confirmAndInstallUpdate(kOffer, &asker);
        // Has to return at once although a question is open. If it queued behind the first,
        // runTask() would never come back, since nobody answers until later.
        runTask(steered.flow.confirmAndInstallUpdate(kOffer, &asker));
        QVERIFY(steered.flow.confirmationOpen());
        steered.flow.answerConfirmation(false);
        runTask(std::move(first));
        QVERIFY(!steered.flow.confirmationOpen());
    }

    // A release this installation cannot take (a package manager's, an unsigned entry) is
    // never offered at start-up; asked for in the settings it is shown with the reason and
    // nothing to accept. Each start clears what earlier attempts left.
    void aReleaseThatCannotBeInstalledIsNotOffered()
    {
        SteeredFlow steered;
        steered.refusal = QStringLiteral("Questa installazione è gestita dal sistema: aggiornala con il gestore di "
                                         "pacchetti.");
        QObject shown;
        // Finishes without an answer, which already shows that no question was opened.
        runTask(steered.flow.checkOnStartup(&shown));
        // The clean-up runs even when the release found cannot be offered.
        QCOMPARE(steered.cleanUps, 1);
        QVERIFY(!steered.flow.confirmationOpen());

        auto asking = steered.flow.confirmAndInstallUpdate(kOffer, &shown);
        QVERIFY(steered.flow.confirmationOpen());
        QVERIFY(!steered.flow.installable());
        // The reason takes the place of the question about downloading.
        QCOMPARE(steered.flow.confirmationText(), "Versione 99.0.0 disponibile. " + *steered.refusal);
        // Even a yes installs nothing while there is a refusal.
        steered.flow.answerConfirmation(true);
        runTask(std::move(asking));
        QVERIFY(steered.installs.isEmpty());
        QVERIFY(!steered.flow.progressOpen());

        // The same flow offers the release normally from here on, so the refusal has to be asked
        // for again with each offer and not remembered.
        steered.refusal.reset();
        auto offered = steered.flow.confirmAndInstallUpdate(kOffer, &shown);
        QVERIFY(steered.flow.installable());
        QCOMPARE(steered.flow.confirmationText(),
            QStringLiteral("Versione 99.0.0 disponibile. Scaricarla e installarla ora?"));
        steered.flow.answerConfirmation(false);
        runTask(std::move(offered));
    }

    void startUpChecksOnceAndOnlyOverAScreen()
    {
        SteeredFlow steered;
        steered.holdCheck = true;
        auto window = std::make_unique<QObject>();
        auto checking = steered.flow.checkOnStartup(window.get());
        // Given to runTask() while the first check is still held: it ends only because the second
        // call does not wait for the first.
        runTask(steered.flow.checkOnStartup(window.get())); // a second call does nothing
        QCOMPARE(steered.checks, 1);
        window.reset(); // the window went away while the check ran
        emit steered.checkGate.opened();
        runTask(std::move(checking));
        QVERIFY(!steered.flow.confirmationOpen());

        // A new flow is needed, because each one checks at start-up only once. This one shows that
        // the offer does appear when the screen is still there.
        SteeredFlow fresh;
        QVERIFY(offeredAtStartUp(fresh));
    }

    // "Salta questa versione": the next starts do not offer it, a newer one and a check
    // asked for in the settings still are.
    void aSkippedVersionIsNotOfferedAtStartUp()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("settings.ini"));
        {
            // The inner scope ends this flow and its choices before the next start reads the file.
            SteeredFlow steered(std::make_shared<UpdateChoices>(true, file));
            QObject shown;
            auto offered = steered.flow.checkOnStartup(&shown);
            QVERIFY(steered.flow.confirmationOpen());
            // Also serves as the answer to the open question, so the task below can finish.
            steered.flow.skipOfferedVersion();
            runTask(std::move(offered));
            QVERIFY(!steered.flow.confirmationOpen());
            QVERIFY(steered.installs.isEmpty());
        }
        SteeredFlow next(std::make_shared<UpdateChoices>(true, file));
        QVERIFY(!offeredAtStartUp(next));
        // The check did run; the skipped version is held back only after its result is known.
        QCOMPARE(next.checks, 1);
        QObject shown;
        // A check asked for by the user ignores the skip, so the same version opens the question
        // again.
        auto asked = next.flow.confirmAndInstallUpdate(kOffer, &shown);
        QVERIFY(next.flow.confirmationOpen());
        next.flow.answerConfirmation(false);
        runTask(std::move(asked));

        SteeredFlow newer(std::make_shared<UpdateChoices>(true, file));
        // Only the exact version was skipped. 99.0.1 differs from the stored 99.0.0 and is
        // offered.
        newer.offer->version = QStringLiteral("99.0.1");
        QVERIFY(offeredAtStartUp(newer));
    }

    // The start-up check as a setting: the build's default (off in distribution packages)
    // until the user chooses, then the user's choice at every start.
    void startUpCheckFollowsTheSetting()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("settings.ini"));
        // The first argument is the build's default, which counts until the file holds a choice.
        SteeredFlow packaged(std::make_shared<UpdateChoices>(false, file));
        QVERIFY(!packaged.flow.checkAtStart());
        QVERIFY(!offeredAtStartUp(packaged));
        QCOMPARE(packaged.checks, 0);
        QCOMPARE(packaged.cleanUps, 1); // the leftovers go all the same

        QSignalSpy changed(&packaged.flow, &UpdateFlow::checkAtStartChanged);
        packaged.flow.setCheckAtStart(true);
        // Repeats the same value; the count of 1 shows that only a real change is announced.
        packaged.flow.setCheckAtStart(true);
        QCOMPARE(changed.count(), 1);
        // The default is still off here, so the check can be on only through the choice read from
        // the file.
        SteeredFlow turnedOn(std::make_shared<UpdateChoices>(false, file));
        QVERIFY(turnedOn.flow.checkAtStart());
        QVERIFY(offeredAtStartUp(turnedOn));

        turnedOn.flow.setCheckAtStart(false);
        // The reverse case: the default is on, and the stored choice to turn it off wins.
        SteeredFlow turnedOff(std::make_shared<UpdateChoices>(true, file));
        QVERIFY(!offeredAtStartUp(turnedOff));
        QCOMPARE(turnedOff.checks, 0);
    }

    void settingsRowShowsTheVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("text");
        QTest::newRow("known") << "2.0.3"
                               << "Versione attuale: 2.0.3";
        // An empty version means that it is not known yet, and the row says so rather than showing
        // a blank.
        QTest::newRow("not yet reported") << ""
                                          << "Versione attuale: caricamento…";
    }
    void settingsRowShowsTheVersion()
    {
        QFETCH(QString, version);
        QFETCH(QString, text);
        SteeredFlow steered;
        steered.version = version;
        AppServices services;
        services.updates = &steered.flow;
        QCOMPARE(UpdateRowController(services).versionText(), text);
    }

    // No newer release (or a failed check): the notice, for 4 seconds; one found: the
    // confirmation, and the row stays busy until it is answered.
    void settingsCheck()
    {
        SteeredFlow steered;
        steered.holdCheck = true;
        // Without an offer the check answers that there is nothing newer, which leads to the
        // notice.
        steered.offer.reset();
        Notices notices(nullptr);
        AppServices services;
        services.updates = &steered.flow;
        services.notices = &notices;
        UpdateRowController row(services);
        QSignalSpy shown(&notices, &Notices::noticeShown);

        row.checkForUpdates();
        QVERIFY(row.checking());
        // Ignored because a check is already running; the count of 1 below confirms it.
        row.checkForUpdates(); // the ring stands where the button was
        emit steered.checkGate.opened();
        // Waits for the row's own task, which ends after the notice has been shown.
        runTask(row.settled());
        QCOMPARE(steered.checks, 1);
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.at(0).at(0).toString(), QString("Hai già l'ultima versione disponibile."));
        QCOMPARE(shown.at(0).at(1).toInt(), 4000);

        steered.offer = kOffer;
        // Without the hold the next check runs within the call, so the question is open on the
        // following line.
        steered.holdCheck = false;
        row.checkForUpdates();
        QVERIFY(steered.flow.confirmationOpen());
        QVERIFY(row.checking());
        steered.flow.answerConfirmation(false);
        runTask(row.settled());
        QVERIFY(!row.checking());
        // Still the one notice from the first check: declining an offer shows none.
        QCOMPARE(shown.count(), 1);
    }

    void failureTextDropsTheKind_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("text");
        QTest::newRow("exception") << "Exception: disco pieno"
                                   << "disco pieno";
        // Any name of this form before the colon is dropped, not just the plain "Exception".
        QTest::newRow("named kind") << "HttpException: Download fallito: HTTP 500"
                                    << "Download fallito: HTTP 500";
        // A colon alone is not enough: this text starts with an ordinary word and has to stay
        // whole.
        QTest::newRow("no kind") << "qualcosa: è andato storto"
                                 << "qualcosa: è andato storto";
    }
    void failureTextDropsTheKind()
    {
        QFETCH(QString, what);
        QFETCH(QString, text);
        QCOMPARE(updateFailureText(std::runtime_error(what.toStdString())), text);
        // An UpdateFailure carries text meant for the user, so it is kept as it is even when it
        // begins like a kind.
        QCOMPARE(updateFailureText(UpdateFailure("Exception: lasciato com'è")), QString("Exception: lasciato com'è"));
    }
};

// No windows are needed here: plain QObjects stand for the screens that ask.
QTEST_GUILESS_MAIN(TestUpdateFlow)
#include "tst_update_flow.moc"
