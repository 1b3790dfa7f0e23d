// velandra-cli: the vault from a terminal and from scripts, over the same core, backend
// client and secure store as the application. docs/cli.md is its guide.
#include "backend/offline/offline_text.h"
#include "cli/cli_backend.h"
#include "cli/cli_failure.h"
#include "cli/clipboard_wait.h"
#include "cli/command_line.h"
#include "cli/command_table.h"
#include "cli/commands.h"
#include "cli/failure_report.h"
#include "cli/terminal.h"
#include "cli/unlock_agent.h"
#include "core/crypto/self_test.h"
#include "platform/process_hardening.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using Runner = QCoro::Task<> (*)(const Invocation &, CliBackend &);

Runner runnerFor(const QString &command)
{
    static const QHash<QString, Runner> runners {
        {QStringLiteral("login"), runLogin},
        {QStringLiteral("logout"), runLogout},
        {QStringLiteral("status"), runStatus},
        {QStringLiteral("unlock"), runUnlock},
        {QStringLiteral("lock"), runLock},
        {QStringLiteral("list"), runList},
        {QStringLiteral("show"), runShow},
        {QStringLiteral("copy"), runCopy},
        {QStringLiteral("add"), runAdd},
        {QStringLiteral("edit"), runEdit},
        {QStringLiteral("rm"), runRemove},
        {QStringLiteral("restore"), runRestore},
        {QStringLiteral("totp"), runTotp},
        {QStringLiteral("history"), runHistory},
        {QStringLiteral("import"), runImport},
        {QStringLiteral("export"), runExport},
        {QStringLiteral("health"), runHealth},
    };
    return runners.value(command);
}

// Qt's and the libraries' own diagnostics are English and not for the user: only shown
// when asked for.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg || std::getenv("VELANDRA_CLI_DEBUG"))
        terminal::writeError(message + QLatin1Char('\n'));
}

int report(const CliFailure &failure)
{
    if (!failure.message().isEmpty())
        terminal::writeError(QStringLiteral("velandra-cli: ") + failure.message() + QLatin1Char('\n'));
    return int(failure.code());
}

QCoro::Task<> run(const Invocation &invocation)
{
    if (invocation.command->name == QLatin1String("generate")) {
        runGenerate(invocation);
        co_return;
    }
    CliBackend backend;
    co_await backend.start();
    co_await runnerFor(invocation.command->name)(invocation, backend);
    const BackendReachability &reachability = backend.client().reachability();
    if (reachability.offline()) {
        terminal::writeError(QStringLiteral("velandra-cli: ")
            + offline_text::lastSyncLine(reachability.lastSync(), QDateTime::currentDateTime())
            + QStringLiteral(": il server non risponde, le voci vengono dalla copia su questo dispositivo.\n"));
    }
}

// Runs the command on the event loop to its end; its failure, if any, is returned.
// (QCoro's waitFor never returns from a task that throws.)
std::exception_ptr runToEnd(const Invocation &invocation)
{
    QEventLoop loop;
    std::exception_ptr failure;
    bool finished = false;
    auto command = [&]() -> QCoro::Task<> {
        try {
            co_await run(invocation);
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
        loop.quit();
    };
    QCoro::Task<> running = command();
    if (!finished)
        loop.exec();
    return failure;
}

} // namespace

int main(int argc, char *argv[])
{
    (void)hardenProcess();
    qInstallMessageHandler(quietMessages);
    // Unbuffered: the master password read from standard input passes through no buffer
    // that is not wiped, and the line after it stays for the entry's password.
    std::setvbuf(stdin, nullptr, _IONBF, 0);

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (arguments.isEmpty() || arguments.constFirst() == QLatin1String("--help")
        || arguments.constFirst() == QLatin1String("-h") || arguments.constFirst() == QLatin1String("help")) {
        terminal::writeOut(overviewHelp(commandTable()));
        return arguments.isEmpty() ? int(ExitCode::Usage) : 0;
    }
    // The agent unlock --keep-unlocked starts: not a command for people.
    if (arguments.size() == 2 && arguments.constFirst() == QLatin1String("__agent")) {
        QCoreApplication agent(argc, argv);
        return unlock_agent::run(arguments.at(1).toInt());
    }
    // What the build makes the man page and the completion file from.
    if (arguments.constFirst() == QLatin1String("--help-all")) {
        terminal::writeOut(fullHelp(commandTable()));
        return 0;
    }
    if (arguments.constFirst() == QLatin1String("--bash-completion")) {
        terminal::writeOut(bashCompletion(commandTable()));
        return 0;
    }
    if (arguments.constFirst() == QLatin1String("--version")) {
        terminal::writeOut(QStringLiteral("velandra-cli " VELANDRA_VERSION "\n"));
        return 0;
    }
    Invocation invocation;
    try {
        invocation = parseCommandLine(arguments, commandTable());
    } catch (const CliFailure &failure) {
        return report(failure);
    }
    if (invocation.help) {
        terminal::writeOut(commandHelp(*invocation.command));
        return 0;
    }

    // Only copying needs the GUI, and a display: the other commands start without one.
    const bool copying = invocation.command->name == QLatin1String("copy");
    if (copying && !displayReachable()) {
        return report(CliFailure(
            ExitCode::Failure, QStringLiteral("Nessuno schermo disponibile: la copia negli appunti ne richiede uno.")));
    }
    // A broken crypto library must not touch the vault.
    if (const std::optional<QString> failed = cryptoSelfTestFailure()) {
        return report(CliFailure(ExitCode::Failure,
            QStringLiteral("Autotest crittografico non superato (%1): la libreria crittografica di questo sistema non "
                           "è affidabile.")
                .arg(*failed)));
    }
    std::unique_ptr<QCoreApplication> app;
    if (copying)
        app = std::make_unique<QGuiApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velandra"));
    QCoreApplication::setOrganizationName(QStringLiteral("Velandra"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELANDRA_VERSION));

    if (const std::exception_ptr failure = runToEnd(invocation))
        return report(cliFailureOf(failure));
    return 0;
}
