/*
 * Prints timing marks to stderr, at once or from a one-shot handler on the watched window's
 * frameSwapped signal, which needs watchWindow to have run first.
 */
#include "app/shell/startup_trace.h"

#include <QDateTime>
#include <QPointer>
#include <QQuickWindow>

#include <cstdio>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace {

bool enabled()
{
    static const bool on = qEnvironmentVariableIsSet("VELANDRA_STARTUP_TRACE");
    return on;
}

// The QPointer turns null when the window is destroyed, so a later markAtNextFrame returns early.
QPointer<QQuickWindow> &watchedWindow()
{
    static QPointer<QQuickWindow> window;
    return window;
}

} // namespace

// The process's resident memory in KiB, 0 where the system does not say.
static long long residentKib()
{
#ifdef Q_OS_LINUX
    long long size = 0;
    long long resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lld %lld", &size, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    // statm counts pages: with 4096-byte pages, 2560 resident pages give 2560 * 4 = 10240 KiB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
#else
    return 0;
#endif
}

void StartupTrace::mark(const char *name)
{
    if (!enabled())
        return;
    std::fprintf(stderr, "velandra-startup %s %lld %lld\n", name,
        static_cast<long long>(QDateTime::currentMSecsSinceEpoch()), residentKib());
    std::fflush(stderr);
}

void StartupTrace::markAtNextFrame(const char *name)
{
    QQuickWindow *window = watchedWindow();
    if (!enabled() || !window)
        return;
    // frameSwapped comes from the render thread where there is one; the mark is printed there.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [name, connection] {
            // frameSwapped fires for each frame; disconnecting keeps this to one mark per request.
            QObject::disconnect(*connection);
            mark(name);
        },
        Qt::DirectConnection);
    // An idle window presents no frame, so without this request the mark could wait indefinitely.
    window->update();
}

void StartupTrace::watchWindow(QQuickWindow &window)
{
    if (!enabled())
        return;
    watchedWindow() = &window;
    markAtNextFrame("first-frame");
}
