/*
 * Turns the saved accounts into rows for QML and runs one account switch at a time. m_switchingUid
 * carries the state: runSwitch sets it before awaiting and clears it afterwards, and in between it
 * marks that account's row and makes switchTo and addAccount return at once. Rows are computed
 * from the services on each read, with changed telling QML when to read again. The controller can
 * be destroyed during the await, so its members are used afterwards only if it still exists.
 */
#include "app/accounts/account_switcher_controller.h"

#include "app/shell/navigator.h"
#include "app/shell/notices.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "app/state/saved_accounts_notifier.h"
#include "app/ui/theme_palette.h"
#include "core/accounts/account_initials.h"
#include "core/async/next_emission.h"
#include "core/theme/accents.h"

#include <QColor>
#include <QPointer>

AccountSwitcherController::AccountSwitcherController(QObject *parent)
    : AccountSwitcherController(AppServices::current(), parent)
{ }

AccountSwitcherController::AccountSwitcherController(const AppServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
    connect(m_services.savedAccounts, &SavedAccountsNotifier::changed, this, &AccountSwitcherController::changed);
    if (m_services.palette)
        connect(m_services.palette, &ThemePalette::themeChanged, this, &AccountSwitcherController::changed);
}

QVariantList AccountSwitcherController::rows() const
{
    const std::optional<QString> current = m_services.savedAccounts->currentUid();
    QList<SavedAccount> accounts = m_services.savedAccounts->accounts();
    // The current account sorts first, then the higher lastUsed: with A at 5, B at 9 and A
    // current, the order is A, B. Equal times keep their saved order. With no current uid, no
    // account equals the empty optional and only lastUsed decides.
    std::stable_sort(accounts.begin(), accounts.end(), [&current](const SavedAccount &a, const SavedAccount &b) {
        const bool aCurrent = a.uid == current;
        const bool bCurrent = b.uid == current;
        if (aCurrent != bCurrent)
            return aCurrent;
        return a.lastUsed > b.lastUsed;
    });
    // Without a palette the rows use the dark accent colours.
    const bool dark = m_services.palette ? m_services.palette->dark() : true;
    QVariantList rows;
    for (const SavedAccount &account : accounts) {
        const bool isCurrent = account.uid == current;
        const QString label = account.displayName.isEmpty() ? account.email : account.displayName;
        const Accent &accent = accentByName(account.colorName);
        const QColor color = isCurrent && m_services.palette
            ? m_services.palette->primary()
            : QColor::fromRgba(dark ? accent.darkPrimary : accent.lightPrimary);
        // The e-mail is shown as the subtitle only when the label is a different name; otherwise
        // the same address would appear twice.
        const bool showEmail = !account.displayName.isEmpty() && account.displayName != account.email;
        rows.append(QVariantMap {{QStringLiteral("uid"), account.uid}, {QStringLiteral("label"), label},
            {QStringLiteral("subtitle"), showEmail ? account.email : QString()},
            {QStringLiteral("initials"), accountInitials(label)}, {QStringLiteral("color"), color},
            {QStringLiteral("current"), isCurrent}, {QStringLiteral("switching"), account.uid == m_switchingUid}});
    }
    return rows;
}

void AccountSwitcherController::switchTo(const QString &uid)
{
    if (switching() || uid == m_services.savedAccounts->currentUid())
        return;
    (void)runSwitch(uid);
}

QCoro::Task<void> AccountSwitcherController::runSwitch(QString uid)
{
    const auto &accounts = m_services.savedAccounts->accounts();
    const auto found = std::find_if(
        accounts.begin(), accounts.end(), [&uid](const SavedAccount &account) { return account.uid == uid; });
    if (found == accounts.end())
        co_return;
    // Copied because the saved list can change during the await, which could leave the iterator
    // dangling.
    const SavedAccount account = *found;
    const QPointer<AccountSwitcherController> alive(this);
    const AppServices services = m_services;
    m_switchingUid = uid;
    emit changed();
    const bool switched = co_await services.savedAccounts->switchTo(account, *services.masterPassword, *services.salt);
    // If the controller went away during the switch, the rest is skipped: no pop, notice or
    // sign-in page.
    if (!alive)
        co_return;
    // Cleared before the signals, so whoever wakes on switchEnded already sees switching() as
    // false.
    m_switchingUid.clear();
    emit changed();
    emit switchEnded();
    // The sheet closes either way; the session gate follows the new session by itself.
    services.navigator->pop();
    // The pop above may destroy the sheet and this controller with it, so from here on only locals
    // of the coroutine are used.
    if (!switched) {
        services.notices->show(QStringLiteral("Sessione scaduta per %1. Accedi di nuovo.").arg(account.email));
        services.navigator->push(QStringLiteral("AuthRouteWithBack"),
            {{QStringLiteral("page"), QStringLiteral("LoginPage")},
                {QStringLiteral("pageProperties"), QVariantMap {{QStringLiteral("initialEmail"), account.email}}}});
    }
}

void AccountSwitcherController::addAccount()
{
    if (switching())
        return;
    // The sheet is popped first, so the sign-in page is pushed over the page beneath it.
    m_services.navigator->pop();
    m_services.navigator->push(
        QStringLiteral("AuthRouteWithBack"), {{QStringLiteral("page"), QStringLiteral("LoginRegister")}});
}

QCoro::Task<void> AccountSwitcherController::settled()
{
    // Waits for switchEnded because changed also fires when a switch starts, when the theme
    // changes and when the saved accounts change.
    if (switching())
        co_await nextEmission(this, &AccountSwitcherController::switchEnded);
}
