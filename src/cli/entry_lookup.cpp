/*
 * Resolves what the user typed to one entry by trying the id, then the exact provider, then the
 * search, and refuses to guess between several.
 */
#include "cli/entry_lookup.h"

#include "cli/cli_failure.h"
#include "cli/entry_output.h"
#include "core/vault/vault_view.h"

Passwords findEntry(const QList<Passwords> &entries, const QString &entry)
{
    bool isNumber = false;
    const qint64 id = entry.toLongLong(&isNumber);
    // A number matching no id falls through, so a provider called "365" can still be found by
    // name.
    if (isNumber) {
        for (const Passwords &candidate : entries) {
            if (candidate.id == id)
                return candidate;
        }
    }
    QList<Passwords> named;
    for (const Passwords &candidate : entries) {
        if (candidate.provider.compare(entry, Qt::CaseInsensitive) == 0)
            named.append(candidate);
    }
    // The wider search runs only without an exact match, so "Mail" isn't made ambiguous by
    // "Mailbox".
    if (named.isEmpty())
        named = vault_view::searchPasswords(entries, entry);
    if (named.size() == 1)
        return named.constFirst();
    if (named.isEmpty())
        throw CliFailure(ExitCode::Failure, QStringLiteral("Nessuna voce corrisponde a «%1».").arg(entry));
    vault_view::sortPasswords(named, true, vault_view::kSortByProvider);
    throw CliFailure(ExitCode::Usage,
        QStringLiteral("«%1» corrisponde a %2 voci: indica quella giusta con il suo id.\n").arg(entry).arg(named.size())
            + entriesTable(named, TableStyle {}).chopped(1));
}
