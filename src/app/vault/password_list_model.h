#pragma once

#include "core/vault/passwords.h"

#include <QAbstractListModel>
#include <QQmlEngine>

// The shaped vault list as rows for a ListView. A new list that keeps the same entries
// in the same order only announces the rows whose shown values changed, so the view keeps
// its delegates and scroll position; any other list resets the model.
class PasswordListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the vault controllers.")

public:
    enum Role {
        ProviderRole = Qt::UserRole + 1,
        NotesRole,
        CategoryRole,
        CategoryIconRole, // the icon font glyph of the category
        SiteIconRole, // the site icon's address, or empty: no request is made then
        UsernameRole,
        TotpRole, // the one-time-code secret as stored; empty: none
        PendingRole, // a change of it made offline waits to be sent
    };
    Q_ENUM(Role)

    explicit PasswordListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setEntries(QList<Passwords> entries);
    const QList<Passwords> &entries() const { return m_entries; }
    // Where site icons come from; empty turns them off (the show-real-icons preference).
    void setSiteIconService(const QString &serviceBase);

private:
    QList<Passwords> m_entries;
    QString m_siteIconService;
};
