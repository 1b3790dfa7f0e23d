/*
 * Boils the key warm-up, the decrypted feed and the search text down to one state, one list and
 * one current row. refresh() recomputes all three whenever an input changes, and ends in
 * setCurrentRow(), which remembers the entry by id so that the next pass can find it again. Copies
 * take another path: use() or copyCode() picks the text, and copyAndLeave() fills the clipboard,
 * shows the notice and schedules the popup's dismissal.
 */
#include "app/tray/compact_list_controller.h"

#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "app/state/tray_window_notifier.h"
#include "app/unlock/key_warm_up.h"
#include "app/vault/decrypted_vault_feed.h"
#include "core/otp/otp_secret_error.h"
#include "core/otp/otpauth_uri.h"
#include "core/vault/vault_view.h"
#include "platform/secret_clipboard.h"

#include <QDateTime>

#include <algorithm>

CompactListController::CompactListController(QObject *parent)
    : CompactListController(AppServices::current(), parent)
{ }

CompactListController::CompactListController(const AppServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_feed(std::make_unique<DecryptedVaultFeed>(services))
{
    // The salt has to be known by now: without one there is no warm-up, and refresh() stays at
    // Warming for as long as this controller lives.
    if (const std::optional<QByteArray> &salt = m_services.salt->salt()) {
        m_warmUp = warmUpFor(*m_services.masterPassword, *salt);
        connect(m_warmUp.get(), &KeyWarmUp::settledNow, this, &CompactListController::refresh);
    }
    connect(m_feed.get(), &DecryptedVaultFeed::changed, this, &CompactListController::refresh);
    refresh();
}

CompactListController::~CompactListController()
{
    // The feedback timer's callback uses this object, so it must not fire after destruction; a
    // pending dismissal goes too, or it would act on a popup this controller no longer serves.
    m_dismiss.cancel();
    m_feedbackEnd.cancel();
}

bool CompactListController::wrongPassword() const
{
    return m_state == Unreadable && m_feed->wrongPassword();
}

QString CompactListController::errorText() const
{
    return m_state == Unreadable ? m_feed->errorText() : QString();
}

void CompactListController::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged();
    // A new search starts again from its first match.
    m_currentId.reset();
    refresh();
}

void CompactListController::refresh()
{
    State state = Ready;
    // The warm-up is tested first, so the feed's state counts only once the keys have settled.
    if (!m_warmUp || !m_warmUp->settled())
        state = Warming;
    else if (m_feed->state() == DecryptedVaultFeed::Loading || m_feed->state() == DecryptedVaultFeed::Failed)
        state = Loading;
    else if (m_feed->state() == DecryptedVaultFeed::Unreadable)
        state = Unreadable;

    // Stays empty in every state but Ready, which clears the model and sets the row to -1. The
    // remembered id is lost with it, so the next Ready pass starts at the first match.
    QList<Passwords> shown;
    if (state == Ready) {
        shown = vault_view::searchPasswords(m_feed->entries(), m_query);
        vault_view::sortPasswords(shown, true, QStringLiteral("Provider"));
        shown = vault_view::favoritesFirst(shown);
    }
    // The current entry stays current while it is listed; otherwise the first match is.
    int current = shown.isEmpty() ? -1 : 0;
    for (int row = 0; m_currentId && row < shown.size(); ++row) {
        if (shown.at(row).id == m_currentId)
            current = row;
    }
    // The model comes before setCurrentRow(), which reads the id from the new rows, and before
    // stateChanged, since noResults depends on both model and state.
    m_model.setEntries(std::move(shown));
    m_state = state;
    emit stateChanged();
    setCurrentRow(current);
}

// `row` must be -1 or an index into the model as it is now; nothing here checks it.
void CompactListController::setCurrentRow(int row)
{
    m_currentRow = row;
    m_currentId = row >= 0 ? m_model.entries().at(row).id : std::nullopt;
    // Also for the same row: the entry there may have changed its name.
    emit currentRowChanged();
}

void CompactListController::moveCurrent(int step)
{
    if (m_currentRow < 0)
        return;
    // With three rows, a step of 1 from row 2 gives clamp(3, 0, 2) = 2. A current row implies at
    // least one entry, so the upper bound is never below 0, as std::clamp requires.
    setCurrentRow(std::clamp(m_currentRow + step, 0, int(m_model.rowCount()) - 1));
}

QString CompactListController::enterHint() const
{
    if (m_currentRow < 0)
        return QString();
    return QStringLiteral("Invio: password di %1 · Ctrl+Invio: username")
        .arg(m_model.entries().at(m_currentRow).provider);
}

void CompactListController::copyUsername(int row)
{
    use(row, true);
}

void CompactListController::copyPassword(int row)
{
    use(row, false);
}

bool CompactListController::copyCurrent(bool username)
{
    // True means a row was there to act on, not that something was copied: an empty field still
    // gives true, after use() has shown its refusal.
    if (m_state != Ready || m_currentRow < 0)
        return false;
    use(m_currentRow, username);
    return true;
}

void CompactListController::use(int row, bool username)
{
    if (row < 0 || row >= m_model.rowCount())
        return;
    const Passwords &entry = m_model.entries().at(row);
    // Copying nothing would empty the clipboard and claim a copy; the popup stays open.
    if ((username ? entry.username : entry.password).isEmpty()) {
        say(username ? QStringLiteral("Questa voce non ha uno username da copiare.")
                     : QStringLiteral("Questa voce non ha una password da copiare."),
            refusalShown);
        return;
    }
    copyAndLeave(username ? entry.username : entry.password,
        username ? QStringLiteral("Username copiato") : QStringLiteral("Password copiata"));
}

void CompactListController::copyCode(int row)
{
    if (row < 0 || row >= m_model.rowCount())
        return;
    TotpParameters parameters;
    try {
        parameters = parseOtpSecret(m_model.entries().at(row).extras.totp);
    } catch (const OtpSecretError &) {
        return; // the row shows the fault instead of a code
    }
    // Whole seconds go to totpCode(), so 59999 ms counts as second 59.
    const qint64 now = m_nowMillis ? m_nowMillis() : QDateTime::currentMSecsSinceEpoch();
    copyAndLeave(totpCode(parameters, now / 1000), QStringLiteral("Codice copiato"));
}

void CompactListController::copyAndLeave(const QString &text, const QString &notice)
{
    m_services.clipboard->copyWithAutoClear(text);
    say(notice, std::nullopt);
    // A second copy within the delay starts it anew, so the newer notice gets its full time.
    m_dismiss.cancel();
    TrayWindowNotifier *tray = m_services.trayWindow;
    m_dismiss = m_services.timers->schedule(dismissDelay, [tray] { tray->dismissCompactPopup(); });
}

void CompactListController::say(const QString &text, std::optional<std::chrono::milliseconds> shown)
{
    // Without this, a refusal's timer would wipe a later text: shown at 0 ms and followed by a
    // copy at 2400 ms, it would blank the copy's notice at 2500 ms.
    m_feedbackEnd.cancel();
    m_feedback = text;
    emit feedbackChanged();
    if (shown) {
        m_feedbackEnd = m_services.timers->schedule(*shown, [this] {
            m_feedback.clear();
            emit feedbackChanged();
        });
    }
}
