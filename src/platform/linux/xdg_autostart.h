#pragma once

#include "platform/autostart_service.h"

// An XDG autostart entry, <config>/autostart/velandra.desktop, whose Exec line starts the
// given executable with --autostart.
class XdgAutostart final : public AutostartService
{
public:
    // configFolder is $XDG_CONFIG_HOME (~/.config by default).
    XdgAutostart(QString configFolder, QString executablePath);

    void setAutostart(bool enabled) override;

    QString entryPath() const;
    // The desktop entry's text. The path is quoted and escaped as the Desktop Entry
    // Specification asks, so blanks, quotes, "$" or "%" in it stay part of the one argument.
    static QString entryFor(const QString &executablePath);

private:
    QString m_configFolder;
    QString m_executablePath;
};
