/*
 * Lets SIGINT, SIGTERM and SIGHUP end an event loop in an orderly way. The handler just writes a
 * byte to a socket pair; a notifier on the other end then quits the loop from ordinary code.
 */
#include "cli/termination_signal.h"

#include <QEventLoop>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int wakeUp[2] = {-1, -1};

// Limited to write(), which is allowed inside a signal handler; Qt calls are not.
void onSignal(int)
{
    const char byte = 1;
    (void)!::write(wakeUp[1], &byte, 1);
}

} // namespace

void quitOnTermination(QEventLoop &loop)
{
    // The pair is created once and reused by later calls. If that fails, no handler is installed.
    if (wakeUp[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wakeUp) != 0)
        return;
    auto *notifier = new QSocketNotifier(wakeUp[0], QSocketNotifier::Read, &loop);
    QObject::connect(notifier, &QSocketNotifier::activated, &loop, [&loop] {
        char byte = 0;
        (void)!::read(wakeUp[0], &byte, 1);
        loop.quit();
    });
    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}
