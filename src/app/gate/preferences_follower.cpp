/*
 * Applies each delivered preferences row to the saved-accounts list, then the theme, then the
 * session's display name, as long as the row's user is still signed in. The last theme and the
 * last name refreshed for are remembered, so repeated deliveries do not repeat that work.
 */
#include "app/gate/preferences_follower.h"

#include "app/shell/failure_log.h"
#include "app/state/saved_accounts_notifier.h"
#include "app/state/theme_notifier.h"
#include "backend/client/backend_client.h"
#include "backend/supabase/supa_base.h"

PreferencesFollower::PreferencesFollower(
    BackendClient &client, QString userId, ThemeNotifier *theme, SavedAccountsNotifier *savedAccounts)
    : m_client(client)
    , m_userId(std::move(userId))
    , m_theme(theme)
    , m_savedAccounts(savedAccounts)
{ }

void PreferencesFollower::follow(const Users &row)
{
    const std::optional<AuthUser> user = m_client.auth().currentUser();
    if (!user || user->id != m_userId)
        return;
    if (m_savedAccounts)
        (void)m_savedAccounts->recolor(m_userId, row.color);
    if (m_theme) {
        // A row without a dark value keeps the mode shown now.
        const std::pair<QString, bool> theme {row.color, row.dark.value_or(m_theme->darkMode())};
        if (theme != m_lastTheme) {
            m_lastTheme = theme;
            if (theme.first != m_theme->accentName() || theme.second != m_theme->darkMode())
                m_theme->apply(theme.first, theme.second);
        }
    }
    if (row.nome && *row.nome != SupaBase(m_client).displayName() && row.nome != m_refreshedFor) {
        m_refreshedFor = row.nome;
        (void)refreshSession(m_client);
    }
}

// Static and handed the client, so the coroutine never touches a follower that may be gone when it
// resumes.
QCoro::Task<void> PreferencesFollower::refreshSession(BackendClient &client)
{
    try {
        co_await client.auth().refreshSession();
    } catch (const std::exception &error) {
        logFailure("Nome dell'account non aggiornato", error);
    }
}
