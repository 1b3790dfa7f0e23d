#pragma once

#include "core/vault/passwords.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

// One item of another manager's export, in that manager's terms, before it becomes a
// vault entry.
struct ImportedItem
{
    QString name; // name or title; may be empty
    QString url;
    QString username;
    QString password;
    QString notes;
    QString category; // a category of the vault's own, kept as it is; else from the folders
    QStringList folders; // folder, group, vault or tags: where the category comes from
    QList<QPair<QString, QString>>
        extras; // fields the vault has no column for: label (none: the value is "label: value" lines already), value
    bool wifi = false; // the manager calls the item a Wi-Fi network

    // The plain vault entry: provider from the name, else the URL's host; the URL and the
    // extras below the notes; the category from the folders. None for an item that holds
    // nothing at all (a blank row).
    std::optional<Passwords> toEntry() const;
};

// The host of `url` without a leading "www.", also for an address typed without a scheme
// ("example.com/login"); empty when there is none.
QString hostOf(const QString &url);
