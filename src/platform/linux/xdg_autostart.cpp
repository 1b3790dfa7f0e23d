#include "platform/linux/xdg_autostart.h"

#include "core/errors/system_error_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>

namespace {

QString quotedArgument(const QString &argument)
{
    // Inside a quoted Exec argument, ", `, $ and \ are escaped with a backslash.
    QString quoted;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    return u'"' + quoted + u'"';
}

QString execValue(const QString &executablePath)
{
    // The quoting must come first, so that the backslashes it adds are doubled too: /opt/a$b%c
    // becomes "/opt/a\\$b%%c" --autostart, and one backslash in the path ends up as four.
    QString value = quotedArgument(executablePath) + QStringLiteral(" --autostart");
    // Then the rules of every string value: a backslash doubles, and "%" starts a field
    // code unless doubled.
    value.replace(u'\\', QStringLiteral("\\\\"));
    value.replace(u'%', QStringLiteral("%%"));
    return value;
}

[[noreturn]] void raise(const QString &what, const QString &reason)
{
    // Both texts go into one arg call, so a "%2" inside a path is not taken for a placeholder.
    throw AutostartError(QStringLiteral("%1: %2").arg(what, reason).toStdString());
}

} // namespace

XdgAutostart::XdgAutostart(QString configFolder, QString executablePath)
    : m_configFolder(std::move(configFolder))
    , m_executablePath(std::move(executablePath))
{ }

QString XdgAutostart::entryPath() const
{
    return m_configFolder + QStringLiteral("/autostart/velandra.desktop");
}

QString XdgAutostart::entryFor(const QString &executablePath)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Velandra\n"
                          "Exec=%1\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(execValue(executablePath));
}

void XdgAutostart::setAutostart(bool enabled)
{
    const QString path = entryPath();
    if (!enabled) {
        QFile entry(path);
        if (entry.exists() && !entry.remove()) {
            const int error = errno;
            raise(QStringLiteral("Impossibile rimuovere %1").arg(path), systemErrorText(error));
        }
        return;
    }
    // A line break would end the Exec line and start a key of its own.
    for (const QChar c : m_executablePath) {
        if (c.category() == QChar::Other_Control)
            raise(QStringLiteral("Percorso dell'eseguibile non utilizzabile"), m_executablePath);
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        const int error = errno;
        raise(QStringLiteral("Impossibile creare la cartella di %1").arg(path), systemErrorText(error));
    }
    QSaveFile entry(path);
    if (!entry.open(QIODevice::WriteOnly) || entry.write(entryFor(m_executablePath).toUtf8()) < 0 || !entry.commit()) {
        // QFile's own reason is English: the system's error number is told in Italian.
        const int error = errno;
        raise(QStringLiteral("Impossibile scrivere %1").arg(path), systemErrorText(error));
    }
}

std::unique_ptr<AutostartService> createAutostartService()
{
    return std::make_unique<XdgAutostart>(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
        QCoreApplication::applicationFilePath());
}
