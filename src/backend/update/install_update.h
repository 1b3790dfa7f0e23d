#pragma once

#include "core/update/platform_update_info.h"
#include "core/update/update_progress.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class UpdateHandoff;

// What an installation needs to know about the running program and its surroundings;
// forThisProcess() fills it for the application, tests point it elsewhere.
struct InstallSettings
{
    QString logPath;
    QString installationFolder; // the folder that holds the running executable
    QString temporaryFolder; // the work folder is made inside it
    QString publicKeyBase64; // the key releases are signed with
    qint64 processId = 0; // the process the hand-off script waits for
    std::function<qint64()> nowMillis; // for the names of the work folder and the task

    static InstallSettings forThisProcess();
};

// Why `entry` cannot be installed here, known before anything is downloaded (an
// installation the user cannot write or a package manager owns, an entry without a
// signature); none when it can be tried.
std::optional<QString> installRefusal(
    const PlatformUpdateInfo &entry, const UpdateHandoff &handoff, const QString &installationFolder);

// Installs the offered release: logs the start (starting the log afresh), checks
// installRefusal, closes the other running copies, downloads the archive into a new
// owner-only work folder, verifies its signature, unpacks it, writes the hand-off script
// and starts it, then calls `onExit` (which ends the process) and gives the script's path.
// Every step but the last is logged. Throws UpdateFailure at the first step that fails;
// nothing after it runs, the installation folder is untouched, the work folder is removed
// and the log ends with the reason.

QCoro::Task<QString> installUpdate(PlatformUpdateInfo entry, UpdateProgressCallback onProgress,
    std::function<void()> onExit, UpdateHandoff &handoff, InstallSettings settings = InstallSettings::forThisProcess());

// Removes the work folders earlier attempts left in the temporary folder (a process that
// ended mid-way), sparing one recent enough for its hand-off script to be still running.
void removeLeftoverWorkFolders(const InstallSettings &settings);
