/*
 * Reads and writes two update preferences through a settings object opened afresh for each call,
 * so no value is cached in memory and each getter reflects what the settings hold at that moment.
 */
#include "app/update/update_choices.h"

#include <QSettings>

#include <memory>

namespace {

const QString kCheckAtStart = QStringLiteral("updates/checkAtStart");
const QString kSkippedVersion = QStringLiteral("updates/skippedVersion");

std::unique_ptr<QSettings> settingsIn(const QString &file)
{
    return file.isEmpty() ? std::make_unique<QSettings>() : std::make_unique<QSettings>(file, QSettings::IniFormat);
}

} // namespace

UpdateChoices::UpdateChoices(bool checkAtStartByDefault, QString file)
    : m_checkAtStartByDefault(checkAtStartByDefault)
    , m_file(std::move(file))
{ }

bool UpdateChoices::checkAtStart() const
{
    // The build's default is never written, so it applies until the user sets the switch; a stored
    // false then wins over a default of true.
    return settingsIn(m_file)->value(kCheckAtStart, m_checkAtStartByDefault).toBool();
}

void UpdateChoices::setCheckAtStart(bool on)
{
    settingsIn(m_file)->setValue(kCheckAtStart, on);
}

QString UpdateChoices::skippedVersion() const
{
    return settingsIn(m_file)->value(kSkippedVersion).toString();
}

void UpdateChoices::skipVersion(const QString &version)
{
    settingsIn(m_file)->setValue(kSkippedVersion, version);
}
