#pragma once

#include "core/vault/users.h"

#include <QCoroTask>
#include <QString>

#include <utility>
#include <optional>

class BackendClient;
class SavedAccountsNotifier;
class ThemeNotifier;

// What the signed-in user's preferences row carries for the screens beside the salt,
// followed as its live stream delivers it: the theme (the account just switched to, or a
// choice made on another device), and a rename made on another device (the display name
// lives in the account's metadata; the row's copy says it changed, and refreshing the
// session brings the new metadata to every screen that shows the name).
class PreferencesFollower
{
public:
    // `theme` and `savedAccounts` may be null: then what they show is not followed. The
    // account sheet's row of this account takes the accent too.
    PreferencesFollower(
        BackendClient &client, QString userId, ThemeNotifier *theme, SavedAccountsNotifier *savedAccounts);

    // The row of `userId`; ignored once another account is signed in (a late delivery
    // must not dress the next account in this one's theme).
    void follow(const Users &row);

private:
    static QCoro::Task<void> refreshSession(BackendClient &client);

    BackendClient &m_client;
    QString m_userId;
    ThemeNotifier *m_theme;
    SavedAccountsNotifier *m_savedAccounts;
    // The theme of the last row: a delivery that leaves it as it was (a salt or
    // first-use change) leaves the theme shown alone, a preview on the theme page too.
    std::optional<std::pair<QString, bool>> m_lastTheme;
    // The name a refresh was asked for: a client that renames through the metadata only
    // leaves the copy behind for good, and one refresh for it is enough.
    std::optional<QString> m_refreshedFor;
};
