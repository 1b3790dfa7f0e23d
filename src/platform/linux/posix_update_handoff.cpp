#include "core/update/posix_handoff.h"
#include "core/update/update_failure.h"
#include "platform/update_handoff_factory.h"

#include <QFile>
#include <QProcess>
#include <QSaveFile>

#include <unistd.h>

namespace {

class PosixUpdateHandoff final : public UpdateHandoff
{
public:
    // A folder under /usr, or one this user cannot write, belongs to the system (a
    // distribution package): its files are the package manager's to replace, also when
    // root runs the application.
    std::optional<QString> refusal(const QString &installationFolder) const override
    {
        if (!packageManagerFolder(installationFolder)
            && ::access(QFile::encodeName(installationFolder).constData(), W_OK) == 0)
            return std::nullopt;
        return QStringLiteral("Questa installazione di Velandra (%1) è gestita dal sistema: aggiornala con il gestore "
                              "di pacchetti.")
            .arg(installationFolder);
    }

    QString executableName() const override { return QStringLiteral("velandra"); }

    // One copy runs per user already (the single-instance guard), so there is none to end.
    QString closeOtherInstances() override
    {
        return QStringLiteral("Nessun'altra istanza da chiudere: su Linux ne gira una sola per utente");
    }

    QString writeHandoffScript(const HandoffPlan &plan) override
    {
        const QString path = plan.workFolder + QStringLiteral("/apply_update.sh");
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(posixHandoffScript(plan).toUtf8()) < 0
            || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) || !file.commit())
            throw UpdateFailure(QStringLiteral("Impossibile scrivere lo script di aggiornamento: ") + path);
        return path;
    }

    // In a session of its own, so that neither the end of this process nor a closed
    // terminal takes the script with it.
    QString launchHandoffScript(const QString &scriptPath, const HandoffPlan &) override
    {
        QProcess process;
        process.setProgram(QStringLiteral("setsid"));
        process.setArguments({QStringLiteral("/bin/sh"), scriptPath});
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        qint64 pid = 0;
        if (!process.startDetached(&pid))
            throw UpdateFailure(QStringLiteral("Impossibile avviare lo script di aggiornamento: ") + scriptPath);
        return QStringLiteral("con setsid (PID %1)").arg(pid);
    }
};

} // namespace

std::unique_ptr<UpdateHandoff> createUpdateHandoff()
{
    return std::make_unique<PosixUpdateHandoff>();
}
