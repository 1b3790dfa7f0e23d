#pragma once

#include "app/shell/app_services.h"

#include <QString>

#include <optional>

// Whether the last breach check found this password (in any entry it checked): the number
// of breaches it was seen in, none when it was not found or no check is known. A breached
// password is "compromessa" wherever it shows, whatever its classes and estimate say.
std::optional<qint64> breachedPassword(const AppServices &services, const QString &password);

// "Password compromessa: trovata in 4242 violazioni note, cambiala subito".
QString compromisedAdvice(qint64 breaches);
