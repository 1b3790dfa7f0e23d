#pragma once

#include "core/vault/passwords.h"

#include <QList>
#include <QString>
#include <QStringList>

// The shaping every vault list applies to decrypted entries on each redraw: categories in
// use, filter, search, sort. Pure: no backend, no cipher, no stored state.
namespace vault_view {

// The pseudo-category for "all categories"; never stored in an entry.
inline const QString kAllCategories = QStringLiteral("Tutto");
// The sort key that sorts by provider; any other key sorts by creation date.
inline const QString kSortByProvider = QStringLiteral("Provider");

// Each category once, in the order of first occurrence. Exact, case-sensitive texts.
QStringList passwordCategories(const QList<Passwords> &entries);

// The entries of exactly `category`, in input order; all of them for "Tutto".
QList<Passwords> filterPasswordsByCategory(const QList<Passwords> &entries, const QString &category);

// The entries whose provider, username, notes, web addresses or custom field names contain
// the query (not trimmed), compared without case and accents (search_fold). An empty query
// keeps every entry.
QList<Passwords> searchPasswords(const QList<Passwords> &entries, const QString &query);

// The favourites only ("Preferiti"), and every entry with the favourites first; both keep
// the input order otherwise.
QList<Passwords> favoritesOnly(const QList<Passwords> &entries);
QList<Passwords> favoritesFirst(const QList<Passwords> &entries);

// Reorders `entries` in place: by provider in UTF-16 code-unit order (no case folding, no
// collation) when `key` is "Provider", otherwise by creation instant, where a missing or
// unreadable `creato` counts as 1970-01-01T00:00:00Z. `ascending` false reverses.
// Equal keys keep their relative order.
void sortPasswords(QList<Passwords> &entries, bool ascending, const QString &key);

// The creation instant used by the date sort, in microseconds since the epoch: the
// entry's original time (from an import or a backup) when it has one, else `creato`.
qint64 creationInstant(const Passwords &entry);

} // namespace vault_view
