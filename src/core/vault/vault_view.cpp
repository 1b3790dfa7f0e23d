#include "core/vault/vault_view.h"

#include "core/vault/iso_instant.h"
#include "core/vault/search_fold.h"

#include <QSet>

#include <algorithm>
#include <numeric>
#include <vector>

namespace vault_view {

QStringList passwordCategories(const QList<Passwords> &entries)
{
    QStringList categories;
    QSet<QString> seen;
    for (const Passwords &entry : entries) {
        if (!seen.contains(entry.category)) {
            seen.insert(entry.category);
            categories.append(entry.category);
        }
    }
    return categories;
}

QList<Passwords> filterPasswordsByCategory(const QList<Passwords> &entries, const QString &category)
{
    if (category == kAllCategories)
        return entries;
    QList<Passwords> result;
    for (const Passwords &entry : entries) {
        if (entry.category == category)
            result.append(entry);
    }
    return result;
}

QList<Passwords> searchPasswords(const QList<Passwords> &entries, const QString &query)
{
    if (query.isEmpty())
        return entries;
    const QString needle = search_fold::fold(query);
    QList<Passwords> result;
    const auto matches = [&needle](const Passwords &entry) {
        if (search_fold::containsFolded(entry.provider, needle) || search_fold::containsFolded(entry.username, needle)
            || search_fold::containsFolded(entry.notes, needle))
            return true;
        for (const QString &url : entry.extras.urls) {
            if (search_fold::containsFolded(url, needle))
                return true;
        }
        // The names of custom fields, never their values (which may be secret).
        for (const CustomField &field : entry.extras.fields) {
            if (search_fold::containsFolded(field.name, needle))
                return true;
        }
        return false;
    };
    for (const Passwords &entry : entries) {
        if (matches(entry))
            result.append(entry);
    }
    return result;
}

QList<Passwords> favoritesOnly(const QList<Passwords> &entries)
{
    QList<Passwords> result;
    for (const Passwords &entry : entries) {
        if (entry.extras.favorite)
            result.append(entry);
    }
    return result;
}

QList<Passwords> favoritesFirst(const QList<Passwords> &entries)
{
    QList<Passwords> result = entries;
    std::stable_partition(result.begin(), result.end(), [](const Passwords &entry) { return entry.extras.favorite; });
    return result;
}

qint64 creationInstant(const Passwords &entry)
{
    // An entry imported or restored from elsewhere was made when it was made there.
    if (const std::optional<qint64> original = parseIsoInstant(entry.extras.created))
        return *original;
    return parseIsoInstant(entry.creato.value_or(QString())).value_or(0);
}

void sortPasswords(QList<Passwords> &entries, bool ascending, const QString &key)
{
    // Keys are computed once per entry rather than once per comparison: a date is parsed
    // n times, not n log n times, on a list that is sorted on every redraw.
    std::vector<qsizetype> order(size_t(entries.size()));
    std::iota(order.begin(), order.end(), 0);
    if (key == kSortByProvider) {
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            const QString &first = entries.at(ascending ? a : b).provider;
            const QString &second = entries.at(ascending ? b : a).provider;
            return QString::compare(first, second, Qt::CaseSensitive) < 0;
        });
    } else {
        std::vector<qint64> instants;
        instants.reserve(order.size());
        for (const Passwords &entry : std::as_const(entries))
            instants.push_back(creationInstant(entry));
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            return ascending ? instants[size_t(a)] < instants[size_t(b)] : instants[size_t(b)] < instants[size_t(a)];
        });
    }
    // Copied through const access: the caller's list usually shares its data with the
    // decrypted list, and writing into it would first duplicate all of it.
    QList<Passwords> sorted;
    sorted.reserve(entries.size());
    for (const qsizetype index : order)
        sorted.append(std::as_const(entries).at(index));
    entries = std::move(sorted);
}

} // namespace vault_view
