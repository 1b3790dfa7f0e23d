#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One account remembered on this device, so the user can switch to it without typing
// its password: its refresh token restores a session. Kept in the secure store under
// SAVED_ACCOUNTS as a JSON array of these objects.
struct SavedAccount
{
    QString uid;
    QString email; // may be empty
    QString displayName; // may be empty
    QString colorName; // accent name of the account's preferences row, for the avatar
    QString refreshToken;
    QDateTime lastUsed; // local time the session was last captured

    // The six keys, all strings; "lastUsed" is local ISO 8601 time without zone.
    QJsonObject toJson() const;
    // None unless `value` is an object with all six keys as strings and a readable
    // "lastUsed". Other keys are ignored.
    static std::optional<SavedAccount> fromJson(const QJsonValue &value);

    // The stored text: a JSON array whose objects keep the keys in the order uid, email,
    // displayName, colorName, refreshToken, lastUsed.
    static QString encodeList(const QList<SavedAccount> &accounts);
    // The stored list, or an empty list when the text is empty, is not a JSON array, or
    // holds a single entry that is not a complete account: a damaged value is dropped
    // whole and overwritten at the next capture.
    static QList<SavedAccount> listFromJson(const QString &text);

    friend bool operator==(const SavedAccount &, const SavedAccount &) = default;
};
