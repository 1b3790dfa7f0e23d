#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace import_category {

// The vault's category for a folder, group, vault or tag name of another manager: a name
// that is one of the seven categories in Italian or English (any case; "Work" is
// "Lavoro", "Bank" is "Banca", "Wi-Fi" is "Wifi") becomes it. A path ("Root/Work")
// is judged by its last part.
std::optional<QString> fromFolder(const QString &folder);

// The first of `candidates` that names a category, else "Altro".
QString pick(const QStringList &candidates);

} // namespace import_category
