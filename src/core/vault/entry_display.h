#pragma once

#include <QString>

#include <optional>

// How the entry details show a stored entry.
namespace entry_display {

// "Aggiunta il 7 mar 2025": the creation date of `creato`. A timestamp with a UTC offset
// (or "Z") gives that instant's UTC date; one without gives the date as written; no
// conversion to the device's time zone. None when `creato` is missing or unreadable.
std::optional<QString> createdLabel(const std::optional<QString> &creato);

// "Sostituita il 7 mar 2025": the date a password of the history was replaced, read as
// createdLabel reads its time.
std::optional<QString> replacedLabel(const QString &replaced);

// One "*" per UTF-16 code unit of the password.
QString notVisiblePassword(const QString &password);

} // namespace entry_display
