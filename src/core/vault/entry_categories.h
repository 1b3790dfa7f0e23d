#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the entry editor lets a user choose and what it stores for an empty field; the
// application's editor and velandra-cli's add and edit share it.
namespace entry_categories {

// The seven categories an entry is saved with, in the editor's order; the first is the
// default of a new entry.
const QStringList &choices();
// The choice a typed name stands for, ignoring case ("banca" is "Banca"); none otherwise.
std::optional<QString> choiceFor(const QString &name);

// Stored for an entry saved without notes.
inline const QString kNoNotes = QStringLiteral("Nessuna nota");

} // namespace entry_categories
