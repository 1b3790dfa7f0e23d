/*
 * Takes an update from check to installation as one coroutine that pauses while the user decides.
 * An entry found at start-up passes the refusal and skip filters, then joins the path that callers
 * can also enter directly. There the offer is published through properties, and the coroutine
 * sleeps until answerConfirmation stores the decision and emits the signal that wakes it. On
 * consent it creates the progress controller and runs the installer, whose exit callback ends the
 * process. The work itself sits in replaceable functions, and one busy flag keeps offers from
 * overlapping.
 */
#include "app/update/update_flow.h"

#include "app/update/update_progress_controller.h"
#include "backend/update/install_update.h"
#include "backend/update/update_check.h"
#include "core/async/next_emission.h"
#include "core/config/build_config.h"
#include "core/logging/log_categories.h"
#include "core/update/update_failure.h"
#include "core/update/update_log.h"
#include "platform/update_handoff_factory.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

QCoro::Task<std::optional<PlatformUpdateInfo>> findNothing()
{
    co_return std::nullopt;
}

QCoro::Task<QString> installNothing(PlatformUpdateInfo, UpdateProgressCallback, std::function<void()>)
{
    throw UpdateFailure(QStringLiteral("Aggiornamento non disponibile in questa sessione."));
    // Not reached, but it makes this function a coroutine: the exception is then raised where the
    // task is awaited, not at the call.
    co_return QString();
}

QCoro::Task<QString> installWithThisPlatform(
    PlatformUpdateInfo entry, UpdateProgressCallback onProgress, std::function<void()> onExit)
{
    // The installer works on this handoff by reference, so it has to stay in this frame until the
    // awaited installation ends.
    const std::unique_ptr<UpdateHandoff> handoff = createUpdateHandoff();
    const InstallSettings settings = InstallSettings::forThisProcess();
    co_return co_await installUpdate(std::move(entry), std::move(onProgress), std::move(onExit), *handoff, settings);
}

} // namespace

UpdateFlowParts UpdateFlowParts::forThisProcess()
{
    // The lambdas read the configuration and installation settings when they are called; the
    // user's choices are built here, once, with the build's default for the start-up check.
    return UpdateFlowParts {[] {
                                return checkForUpdate(QUrl(BuildConfig::instance().updateManifestUrl),
                                    QCoreApplication::applicationVersion(), kManifestTimeLimit,
                                    thisPlatformManifestKey());
                            },
        &installWithThisPlatform, [] { return QCoreApplication::applicationVersion(); }, &resolveUpdateLogPath,
        [] { QCoreApplication::exit(0); },
        [](const PlatformUpdateInfo &entry) {
            return installRefusal(entry, *createUpdateHandoff(), InstallSettings::forThisProcess().installationFolder);
        },
        [] { removeLeftoverWorkFolders(InstallSettings::forThisProcess()); },
        std::make_shared<UpdateChoices>(BuildConfig::instance().updateCheckAtStart)};
}

UpdateFlow::UpdateFlow(QObject *parent)
    : UpdateFlow(
        UpdateFlowParts {&findNothing, &installNothing, [] { return QString(); }, [] { return QString(); }, [] {}},
        parent)
{ }

UpdateFlow::UpdateFlow(UpdateFlowParts parts, QObject *parent)
    : QObject(parent)
    , m_parts(std::move(parts))
{ }

UpdateFlow::~UpdateFlow() = default;

QString UpdateFlow::confirmationText() const
{
    if (!m_offered)
        return QString();
    if (m_refusal)
        return QStringLiteral("Versione %1 disponibile. %2").arg(m_offered->version, *m_refusal);
    return QStringLiteral("Versione %1 disponibile. Scaricarla e installarla ora?").arg(m_offered->version);
}

QString UpdateFlow::runningVersion() const
{
    return m_parts.runningVersion();
}

bool UpdateFlow::checkAtStart() const
{
    return !m_parts.choices || m_parts.choices->checkAtStart();
}

void UpdateFlow::setCheckAtStart(bool on)
{
    if (!m_parts.choices || on == checkAtStart())
        return;
    m_parts.choices->setCheckAtStart(on);
    emit checkAtStartChanged();
}

QCoro::Task<void> UpdateFlow::checkOnStartup(QPointer<QObject> screen)
{
    if (m_checkedOnStartup)
        co_return;
    // Set before the first suspension, so a second call returns even while the first still waits
    // for its answer. It is also set when the check is turned off: turning it on later takes
    // effect at the next start.
    m_checkedOnStartup = true;
    // Leftovers are removed before the switch is consulted, so this happens even with the start-up
    // check off.
    if (m_parts.cleanUp)
        m_parts.cleanUp();
    if (!checkAtStart()) {
        qCInfo(lcUpdate) << "Ricerca degli aggiornamenti all'avvio disattivata";
        co_return;
    }
    // The flow or the screen may be destroyed during the request; both are looked at again before
    // any member is touched.
    QPointer<UpdateFlow> self(this);
    const std::optional<PlatformUpdateInfo> entry = co_await check();
    if (!self || !entry || !screen)
        co_return;
    if (const std::optional<QString> refused = m_parts.refusal ? m_parts.refusal(*entry) : std::nullopt) {
        qCInfo(lcUpdate).noquote() << "Versione" << entry->version << "non offerta all'avvio:" << *refused;
        co_return;
    }
    // An exact match: with 2.1.0 skipped, 2.2.0 is still offered. Calling confirmAndInstallUpdate
    // directly bypasses this filter and the refusal one above.
    if (m_parts.choices && m_parts.choices->skippedVersion() == entry->version) {
        qCInfo(lcUpdate).noquote() << "Versione" << entry->version << "non offerta all'avvio: saltata dall'utente";
        co_return;
    }
    co_await confirmAndInstallUpdate(*entry, screen);
}

QCoro::Task<std::optional<PlatformUpdateInfo>> UpdateFlow::check()
{
    co_return co_await m_parts.check();
}

QCoro::Task<void> UpdateFlow::confirmAndInstallUpdate(PlatformUpdateInfo entry, QPointer<QObject> asker)
{
    if (m_busy)
        co_return;
    // Held from the offer until a refusal, a failure or the end of the installation, so a second
    // caller returns at once instead of replacing the offered entry.
    m_busy = true;
    QPointer<UpdateFlow> self(this);
    m_offered = entry;
    // Computed before the signal, because the dialog's text and its installable state both depend
    // on it.
    m_refusal = m_parts.refusal ? m_parts.refusal(entry) : std::nullopt;
    emit confirmationChanged();
    co_await nextEmission(this, &UpdateFlow::confirmationAnswered);
    if (!self)
        co_return;
    // The stored decision is used instead of the signal's argument, which can be true even for an
    // entry that cannot be installed.
    if (!m_answeredInstall || !asker) {
        m_busy = false;
        co_return;
    }

    // The controller of an earlier attempt stays until this point, so a failed dialog can still
    // read its text while closing.
    m_progress = std::make_unique<UpdateProgressController>();
    m_logPath = m_parts.logPath();
    m_progressOpen = true;
    emit progressChanged();
    UpdateProgressController *progress = m_progress.get();
    const UpdateProgressCallback report = [progress](const UpdateProgress &value) { progress->report(value); };
    const std::function<void()> onExit = [this] {
        m_progressOpen = false;
        emit progressChanged();
        m_parts.endProcess();
    };
    try {
        co_await m_parts.install(entry, report, onExit);
    } catch (const std::exception &failure) {
        // The controller belongs to the flow, so it is reached only if the flow survived the
        // installation.
        if (self)
            m_progress->reportFailure(updateFailureText(failure));
    }
    if (self)
        m_busy = false;
}

void UpdateFlow::answerConfirmation(bool install)
{
    // A second answer to the same offer, such as a close event after a button press, finds nothing
    // offered and is ignored.
    if (!m_offered)
        return;
    m_offered.reset();
    // Must come before the refusal is cleared, and before confirmationAnswered, which resumes the
    // waiting coroutine that reads it.
    m_answeredInstall = install && !m_refusal;
    m_refusal.reset();
    emit confirmationChanged();
    emit confirmationAnswered(install);
}

void UpdateFlow::skipOfferedVersion()
{
    if (!m_offered)
        return;
    // Stored first, since answering clears the offer that holds the version.
    if (m_parts.choices)
        m_parts.choices->skipVersion(m_offered->version);
    answerConfirmation(false);
}

void UpdateFlow::closeProgress()
{
    if (!m_progressOpen || !m_progress || !m_progress->failed())
        return;
    m_progressOpen = false;
    emit progressChanged();
}

QString updateFailureText(const std::exception &failure)
{
    // An UpdateFailure carries its own user-facing message, taken unchanged; other exceptions go
    // through the prefix removal below.
    if (const auto *update = dynamic_cast<const UpdateFailure *>(&failure))
        return update->message();
    // "SomethingException: text" and "Exception: text" read as "text".
    static const QRegularExpression kind(QStringLiteral("^\\w*(Exception|Error): "));
    return QString::fromUtf8(failure.what()).remove(kind);
}
