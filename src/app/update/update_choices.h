#pragma once

#include <QString>

// What the user chose about updates on this device, kept in the application's settings:
// whether to look for a newer release at each start (the build's default until the user
// changes it: off in distribution packages, whose updates come from the package manager)
// and the one version "Salta questa versione" asked not to be offered at start-up again.
class UpdateChoices
{
public:
    // `file`: a settings file of its own (tests); empty, the application's settings.
    explicit UpdateChoices(bool checkAtStartByDefault, QString file = {});

    bool checkAtStart() const;
    void setCheckAtStart(bool on);
    // Empty when none was skipped.
    QString skippedVersion() const;
    void skipVersion(const QString &version);

private:
    bool m_checkAtStartByDefault;
    QString m_file;
};
