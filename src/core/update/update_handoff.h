#pragma once

#include <QString>

#include <optional>

// What the hand-off script is told: where the verified release lies, where it goes, and
// which process must end first.
struct HandoffPlan
{
    QString extractionFolder;
    QString installationFolder;
    QString executablePath; // the program to start once the files are in place
    QString logPath;
    QString taskName; // the scheduled task that runs the script (Windows only)
    QString workFolder;
    QString archivePath;
    qint64 oldProcessId = 0;
};

// The steps of an installation that differ per operating system. A running program cannot
// always replace its own files, so a script in a process of its own finishes the job after
// the application has ended.
class UpdateHandoff
{
public:
    virtual ~UpdateHandoff() = default;

    // The reason an installation in `installationFolder` cannot be done by the application
    // itself (the Italian text the dialog shows), or none.
    virtual std::optional<QString> refusal(const QString &installationFolder) const = 0;
    // The program's file name inside the installation folder.
    virtual QString executableName() const = 0;
    // Ends every other running copy of the application, sparing this one; failures ignored.
    // Says what it did, for the log.
    virtual QString closeOtherInstances() = 0;
    // Writes the script into the plan's work folder and gives its path. Throws UpdateFailure.
    virtual QString writeHandoffScript(const HandoffPlan &plan) = 0;
    // Starts the script as a process that outlives the application and says how, for the
    // log ("via Task Scheduler (VelandraUpdate_…)"). Throws UpdateFailure when the platform
    // reports that it could not.
    virtual QString launchHandoffScript(const QString &scriptPath, const HandoffPlan &plan) = 0;
};
