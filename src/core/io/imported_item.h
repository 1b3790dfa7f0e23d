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
    QString url; // the main address; Bitwarden's CSV joins several with commas
    QStringList moreUrls; // further addresses, after the main one
    QString totp; // the one-time-code secret as the manager writes it: an otpauth URI or Base32
    bool favorite = false;
    QList<CustomField> fields; // the manager's own custom fields
    QString created; // the item's times in the manager, as ISO 8601 texts; empty: not known
    QString modified;
    QString username;
    QString password;
    QString notes;
    QString category; // a category of the vault's own, kept as it is; else from the folders
    QStringList folders; // folder, group, vault or tags: where the category comes from
    QList<QPair<QString, QString>>
        extras; // fields the vault has no column for: label (none: the value is "label: value" lines already), value
    bool wifi = false; // the manager calls the item a Wi-Fi network

    // The plain vault entry: provider from the name, else the URL's host; the addresses,
    // the one-time-code secret (as an otpauth URI), the favourite flag, the custom fields and
    // the times into the entry's extra data; the extras below the notes, and so an address
    // or a secret the vault cannot take (kept as the manager wrote it, nothing is lost); the
    // category from the folders. None for an item that holds nothing at all (a blank row).
    std::optional<Passwords> toEntry() const;
};

// The host of `url` without a leading "www.", also for an address typed without a scheme
// ("example.com/login"); empty when there is none.
QString hostOf(const QString &url);
