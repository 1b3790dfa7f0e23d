/*
 * Copies a secret and keeps the process alive in a local event loop until the clear delay passes
 * or a termination request arrives. displayReachable tests for a display without Qt, so it can run
 * before a QGuiApplication exists.
 */
#include "cli/clipboard_wait.h"

#include "cli/cli_failure.h"
#include "cli/terminal.h"
#include "cli/termination_signal.h"
#include "platform/secret_clipboard.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <cstdlib>
#include <xcb/xcb.h>

void copyAndWait(const QString &text, const QString &field)
{
    if (!qGuiApp)
        throw CliFailure(
            ExitCode::Failure, QStringLiteral("Nessuno schermo disponibile: impossibile usare gli appunti."));
    SecretClipboard &clipboard = secretClipboard();
    clipboard.copyWithAutoClear(text);
    terminal::writeError(QStringLiteral("%1 copiato: verrà rimosso dagli appunti tra %2 secondi\n")
                             .arg(field)
                             .arg(SecretClipboard::defaultClearDelay.count()));
    QEventLoop loop;
    QTimer::singleShot(SecretClipboard::defaultClearDelay, &loop, &QEventLoop::quit);
    quitOnTermination(loop);
    loop.exec();
    // Reached whichever way the loop ended, so a stop request also clears the text.
    clipboard.clearSecretNow();
}

bool displayReachable()
{
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland)
        return true;
    const char *x11 = std::getenv("DISPLAY");
    if (!x11 || !*x11)
        return false;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    // xcb_connect returns an object even on failure, and it must be released either way.
    xcb_disconnect(connection);
    return reachable;
}
