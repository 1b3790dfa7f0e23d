#include "app/shell/app_root.h"
#include "app/shell/app_shell.h"
#include "app/shell/quick_renderer.h"
#include "app/shell/startup_trace.h"
#include "core/crypto/self_test.h"
#include "core/io/data_command.h"
#include "core/io/launch_reply.h"
#include "core/logging/log_categories.h"
#include "platform/process_hardening.h"
#include "platform/single_instance.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(VelandraPlugin)

namespace {

QStringList argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Whether a window can be opened at all: Qt aborts the process when its X11 or Wayland
// platform finds no display, which a launch from a bare terminal (ssh, a console) has not.
bool displayAvailable()
{
#ifdef Q_OS_UNIX
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith(QStringLiteral("xcb"))
        && !platform.startsWith(QStringLiteral("wayland")))
        return true;
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    StartupTrace::mark("main");
    if (!hardenProcess())
        qCWarning(lcApp) << "Protezione del processo non applicata";

    // Before any vault is touched: with a broken crypto library the vault must stay shut.
    if (const std::optional<QString> failed = cryptoSelfTestFailure()) {
        qCCritical(lcCrypto).noquote() << "Autotest crittografico non superato (" + *failed
                + "): la libreria crittografica di questo sistema non è affidabile, Velandra si chiude.";
        return 1;
    }

    // --help and --version need neither a display nor the running copy.
    QStringList arguments = argumentsOf(argc, argv);
    if (const std::optional<QString> reply = launch_reply::text(arguments, QStringLiteral(VELANDRA_VERSION))) {
        std::fputs(reply->toLocal8Bit().constData(), stdout);
        return 0;
    }

    // A malformed --import or --export, or a file it cannot use, is told here, in the
    // terminal it was typed in.
    try {
        const std::optional<DataCommand> command = data_command::parse(arguments, QDir::currentPath());
        if (const std::optional<QString> refused = command ? data_command::fileRefusal(*command) : std::nullopt) {
            std::fprintf(stderr, "velandra: %s\n", refused->toLocal8Bit().constData());
            return 2;
        }
    } catch (const std::invalid_argument &refused) {
        std::fprintf(stderr, "velandra: %s\n", refused.what());
        return 2;
    }
    // The running copy has a working folder of its own.
    arguments = data_command::withAbsoluteFile(arguments, QDir::currentPath());

    // Without a display only a running copy (on its own display) can take the launch over.
    if (!displayAvailable()) {
        if (SingleInstance(QStringLiteral("velandra")).passToRunningCopy(arguments))
            return 0;
        std::fputs("velandra: nessuno schermo disponibile (DISPLAY e WAYLAND_DISPLAY non sono impostate): "
                   "avvia Velandra dalla sessione grafica.\n",
            stderr);
        return 1;
    }

    applyQuickRenderer();
    // QApplication rather than QGuiApplication: the tray icon's menu is a widget.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velandra"));
    QApplication::setOrganizationName(QStringLiteral("Velandra"));
    QApplication::setApplicationVersion(QStringLiteral(VELANDRA_VERSION));

    // A second launch (by hand while autostart already ran it) shows the running copy.
    SingleInstance instance(QStringLiteral("velandra"));
    if (!instance.claim(arguments))
        return 0;

    AppRoot::loadFonts();
    AppRoot::loadItalian();
    AppShell shell;
    QObject::connect(&instance, &SingleInstance::activationRequested, &shell, &AppShell::activate);
    QTimer::singleShot(0, &shell, [&shell, arguments] {
        (void)[](AppShell & shell, QStringList arguments)->QCoro::Task<void>
        {
            // A start-up that fails ends the process with its reason: nobody awaits this task,
            // so a failure left in it would leave the process running with no window.
            try {
                if (co_await shell.start(std::move(arguments)))
                    co_return;
            } catch (const std::exception &error) {
                qCCritical(lcApp).noquote() << "Avvio non riuscito:" << error.what();
            }
            QCoreApplication::exit(1);
        }
        (shell, arguments);
    });
    return QApplication::exec();
}
