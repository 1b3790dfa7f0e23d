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

QCoro::Task<QString> downloadAndHandOver(PlatformUpdateInfo entry, UpdateProgressCallback onProgress,
    std::function<void()> onExit, UpdateHandoff &handoff, InstallSettings settings, QString workFolder);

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
    QString workFolder;
    try {
        if (const std::optional<QString> refused = installRefusal(entry, handoff, settings.installationFolder))
            throw UpdateFailure(*refused);

        logUpdateEvent(logPath, handoff.closeOtherInstances());

        workFolder = makeWorkFolder(settings.temporaryFolder, settings.nowMillis());
        co_return co_await downloadAndHandOver(std::move(entry), onProgress, onExit, handoff, settings, workFolder);
    } catch (const std::exception &failure) {
        // Nothing of a failed attempt stays behind; the log says why it failed.
        if (!workFolder.isEmpty())
            QDir(workFolder).removeRecursively();
        const auto *update = dynamic_cast<const UpdateFailure *>(&failure);
        try {
            logUpdateEvent(logPath,
                QStringLiteral("Aggiornamento non riuscito: ")
                    + (update ? update->message() : QString::fromUtf8(failure.what())));
        } catch (const UpdateFailure &) {
            // A log that cannot be written must not hide the failure itself.
        }
        throw;
    }
}

std::optional<QString> installRefusal(
    const PlatformUpdateInfo &entry, const UpdateHandoff &handoff, const QString &installationFolder)
{
    if (const std::optional<QString> refused = handoff.refusal(installationFolder))
        return refused;
    if (!entry.carriesSignature())
        return release_verification_messages::kUnsigned;
    return std::nullopt;
}

void removeLeftoverWorkFolders(const InstallSettings &settings)
{
    // A hand-off script may still be finishing in the newest folder when the new version
    // starts: only folders older than that are left over.
    constexpr qint64 kStillInUseMs = 10 * 60 * 1000;
    const QDir temporary(settings.temporaryFolder);
    const QString prefix = QStringLiteral("velandra_update_");
    for (const QFileInfo &folder : temporary.entryInfoList({prefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isStamp = false;
        const qint64 stamp = folder.fileName().mid(prefix.size()).toLongLong(&isStamp);
        if (isStamp && !folder.isSymLink() && folder.isWritable() && settings.nowMillis() - stamp > kStillInUseMs)
            QDir(folder.absoluteFilePath()).removeRecursively();
    }
}

namespace {

// The steps after the work folder exists: what a failure undoes by removing that folder.
QCoro::Task<QString> downloadAndHandOver(PlatformUpdateInfo entry, UpdateProgressCallback onProgress,
    std::function<void()> onExit, UpdateHandoff &handoff, InstallSettings settings, QString workFolder)
{
    const QString &logPath = settings.logPath;
    const QString archivePath = QDir(workFolder).filePath(QStringLiteral("update.zip"));
    const QString extractionFolder = QDir(workFolder).filePath(QStringLiteral("extracted"));

    onProgress({UpdateStage::Downloading, 0.0, std::nullopt});
    const DownloadProgress reportDownload = [&onProgress](qint64 received, std::optional<qint64> total) {
        std::optional<double> fraction;
        if (total && *total > 0)
            fraction = double(received) / double(*total);
        onProgress({UpdateStage::Downloading, fraction, std::nullopt, received, total});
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

} // namespace
