/*
 * Answers a view's questions about a list of vault entries, one row for each entry and one role
 * for each shown value. Most values are read straight from the entry; the filtered notes, the
 * category glyph and the site icon address are worked out when the view asks. New content comes in
 * through setEntries(), which compares it with the held list before choosing how to announce it.
 */
#include "app/vault/password_list_model.h"

#include "app/vault/category_glyph.h"
#include "core/vault/favicon.h"
#include "core/vault/notes_glance.h"

PasswordListModel::PasswordListModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

int PasswordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant PasswordListModel::data(const QModelIndex &index, int role) const
{
    // The upper bound guards against an index made before the list shrank.
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const Passwords &entry = m_entries.at(index.row());
    switch (role) {
    case ProviderRole:
        return entry.provider;
    case NotesRole:
        return notesWithoutSecrets(entry.notes);
    case TotpRole:
        return entry.extras.totp;
    case PendingRole:
        return entry.pending;
    case UsernameRole:
        return entry.username;
    case CategoryRole:
        return entry.category;
    case CategoryIconRole:
        return categoryGlyph(entry.category);
    case SiteIconRole:
        if (m_siteIconService.isEmpty())
            return QString();
        return favicon::logoUrlForEntry(entry, m_siteIconService).value_or(QString());
    default:
        return {};
    }
}

QHash<int, QByteArray> PasswordListModel::roleNames() const
{
    return {
        {ProviderRole, "provider"},
        {NotesRole, "notes"},
        {CategoryRole, "category"},
        {CategoryIconRole, "categoryIcon"},
        {SiteIconRole, "siteIcon"},
        {UsernameRole, "username"},
        {TotpRole, "totp"},
        {PendingRole, "pending"},
    };
}

void PasswordListModel::setEntries(QList<Passwords> entries)
{
    // Rows are matched by id and position: ids 1, 2, 3 against 1, 3, 2 reset the model. An entry
    // without an id matches nothing, so a list holding one resets as well.
    const bool sameRows = entries.size() == m_entries.size()
        && std::equal(entries.cbegin(), entries.cend(), m_entries.cbegin(),
            [](const Passwords &a, const Passwords &b) { return a.id && a.id == b.id; });
    if (!sameRows) {
        beginResetModel();
        m_entries = std::move(entries);
        endResetModel();
        return;
    }
    for (qsizetype row = 0; row < entries.size(); ++row) {
        if (entries.at(row) == m_entries.at(row))
            continue;
        m_entries[row] = entries.at(row);
        // No roles are named, so the view reads the whole row again.
        emit dataChanged(index(int(row)), index(int(row)));
    }
}

void PasswordListModel::setSiteIconService(const QString &serviceBase)
{
    if (serviceBase == m_siteIconService)
        return;
    m_siteIconService = serviceBase;
    // An empty list has no last row to name: the range would end at row -1.
    if (!m_entries.isEmpty())
        emit dataChanged(index(0), index(int(m_entries.size()) - 1), {SiteIconRole});
}
