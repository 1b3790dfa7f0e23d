#include "backend/update/install_update.h"

#include "backend/update/download_to_file.h"
#include "backend/update/release_archive.h"
#include "core/config/build_config.h"
#include "core/update/release_verification.h"
#include "core/update/update_failure.h"
#include "core/update/update_handoff.h"
#include "core/update/update_log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

// Always a new folder, readable by its owner only: on a shared temporary folder another
// user must not be able to swap the verified files before the script copies them.
QString makeWorkFolder(const QString &temporaryFolder, qint64 stamp)
{
    QDir().mkpath(temporaryFolder);
    const QString folder = QDir(temporaryFolder).filePath(QStringLiteral("velandra_update_%1").arg(stamp));
    if (!QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        throw UpdateFailure(QStringLiteral("Impossibile creare la cartella di lavoro dell'aggiornamento: ") + folder);
    return folder;
}

} // namespace

InstallSettings InstallSettings::forThisProcess()
{
    return InstallSettings {resolveUpdateLogPath(), QCoreApplication::applicationDirPath(), QDir::tempPath(),
        BuildConfig::instance().updatePublicKey, QCoreApplication::applicationPid(),
        [] { return QDateTime::currentMSecsSinceEpoch(); }};
}

QCoro::Task<QString> installUpdate(PlatformUpdateInfo entry, UpdateProgressCallback onProgress,
    std::function<void()> onExit, UpdateHandoff &handoff, InstallSettings settings)
{
    const QString &logPath = settings.logPath;
    logUpdateEvent(logPath, QStringLiteral("Aggiornamento a v%1 avviato (%2)").arg(entry.version, entry.url), false);
    if (const std::optional<QString> refused = handoff.refusal(settings.installationFolder))
        throw UpdateFailure(*refused);

    handoff.closeOtherInstances();
    logUpdateEvent(logPath, QStringLiteral("Altre istanze chiuse (se presenti)"));

    const QString workFolder = makeWorkFolder(settings.temporaryFolder, settings.nowMillis());
    const QString archivePath = QDir(workFolder).filePath(QStringLiteral("update.zip"));
    const QString extractionFolder = QDir(workFolder).filePath(QStringLiteral("extracted"));

    onProgress({UpdateStage::Downloading, 0.0, std::nullopt});
    const DownloadProgress reportDownload = [&onProgress](qint64 received, std::optional<qint64> total) {
        std::optional<double> fraction;
        if (total && *total > 0)
            fraction = double(received) / double(*total);
        onProgress({UpdateStage::Downloading, fraction, std::nullopt});
    };
    const QUrl archiveUrl(entry.url);
    co_await downloadToFile(archiveUrl, archivePath, reportDownload);
    logUpdateEvent(logPath, QStringLiteral("Download completato (%1 byte)").arg(QFileInfo(archivePath).size()));

    // Nothing of the archive is unpacked, let alone run, before it is known to be ours.
    verifyReleaseArchive(archivePath, entry, settings.publicKeyBase64);

    onProgress({UpdateStage::Extracting, std::nullopt, std::nullopt});
    extractReleaseArchive(archivePath, extractionFolder);
    logUpdateEvent(
        logPath, QStringLiteral("Estrazione completata in %1").arg(QDir::toNativeSeparators(extractionFolder)));

    onProgress({UpdateStage::Launching, std::nullopt, std::nullopt});
    const HandoffPlan plan {extractionFolder, settings.installationFolder,
        QDir(settings.installationFolder).filePath(handoff.executableName()), logPath,
        QStringLiteral("VelandraUpdate_%1").arg(settings.nowMillis()), workFolder, archivePath, settings.processId};
    const QString scriptPath = handoff.writeHandoffScript(plan);
    logUpdateEvent(logPath, QStringLiteral("Script di scambio scritto: %1").arg(QDir::toNativeSeparators(scriptPath)));

    const QString launchedHow = handoff.launchHandoffScript(scriptPath, plan);
    logUpdateEvent(
        logPath, QStringLiteral("Script avviato %1, chiusura del processo corrente in corso").arg(launchedHow));

    onExit();
    co_return scriptPath;
}
