#include "core/io/import_duplicates.h"

#include <QSet>

namespace import_duplicates {
namespace {

// Fields joined with a separator no text can hold unescaped, so ("a", "b|c") and
// ("a|b", "c") stay apart.
QString keyOf(const Passwords &entry)
{
    QString key;
    for (const QString *field : {&entry.provider, &entry.username, &entry.password}) {
        key += QString::number(field->size());
        key += QLatin1Char(':');
        key += *field;
    }
    return key;
}

} // namespace

ImportPlan plan(const QList<Passwords> &incoming, const QList<Passwords> &existing)
{
    QSet<QString> seen;
    seen.reserve(existing.size() + incoming.size());
    for (const Passwords &entry : existing)
        seen.insert(keyOf(entry));
    ImportPlan result;
    for (const Passwords &entry : incoming) {
        if (seen.contains(keyOf(entry))) {
            ++result.duplicates;
            continue;
        }
        seen.insert(keyOf(entry));
        result.toAdd.append(entry);
    }
    return result;
}

} // namespace import_duplicates
