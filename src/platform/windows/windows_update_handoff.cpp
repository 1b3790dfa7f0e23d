#include "core/update/powershell_handoff.h"
#include "core/update/update_failure.h"
#include "platform/update_handoff_factory.h"
#include "platform/windows/hidden_process.h"

#include <QCoreApplication>
#include <QDir>

namespace {

std::vector<std::wstring> programAndArguments(const QString &program, const QStringList &arguments)
{
    std::vector<std::wstring> all {program.toStdWString()};
    for (const QString &argument : arguments)
        all.push_back(argument.toStdWString());
    return all;
}

// Task Scheduler starts the script outside this process's job, so it survives the exit;
// what schtasks answers is not examined (the log then simply ends with the launch line).
void launchScriptViaScheduledTask(const QString &scriptPath, const QString &taskName)
{
    const QString schtasks = QStringLiteral("schtasks.exe");
    hidden_process::run(programAndArguments(schtasks, scheduledTaskCreateArguments(taskName, scriptPath)), true);
    hidden_process::run(programAndArguments(schtasks, scheduledTaskRunArguments(taskName)), true);
}

class WindowsUpdateHandoff final : public UpdateHandoff
{
public:
    // Windows installations live in a folder of the user (the installer puts them there),
    // so the script can always replace them.
    std::optional<QString> refusal(const QString &) const override { return std::nullopt; }

    QString executableName() const override { return QStringLiteral("velandra.exe"); }

    QString closeOtherInstances() override
    {
        hidden_process::run(programAndArguments(QStringLiteral("powershell.exe"),
                                closeOtherInstancesArguments(QCoreApplication::applicationPid())),
            true);
        return QStringLiteral("Altre istanze chiuse (se presenti)");
    }

    QString writeHandoffScript(const HandoffPlan &plan) override
    {
        const QString path = QDir(plan.workFolder).filePath(QStringLiteral("apply_update.ps1"));
        writePowerShellScript(path, powerShellHandoffScript(plan));
        return path;
    }

    QString launchHandoffScript(const QString &scriptPath, const HandoffPlan &plan) override
    {
        launchScriptViaScheduledTask(scriptPath, plan.taskName);
        return QStringLiteral("via Task Scheduler (%1)").arg(plan.taskName);
    }
};

} // namespace

std::unique_ptr<UpdateHandoff> createUpdateHandoff()
{
    return std::make_unique<WindowsUpdateHandoff>();
}
