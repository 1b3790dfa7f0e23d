/*
 * Holds a copy of one entry and serves it to the screen as variant rows, with a masked text
 * standing in for a secret that is not revealed. What is revealed is kept as row indexes in two
 * sets, which therefore must not outlive the rows they point into. The star and the history's
 * restore each build an edited copy and hand it to save, which replaces the held entry only after
 * the backend has taken it. Every index coming from the screen is checked against its list before
 * use.
 */
#include "app/vault/entry_extras_details_controller.h"

#include "app/shell/notices.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "app/vault/entry_variant.h"
#include "backend/client/backend_exceptions.h"
#include "backend/supabase/supa_base.h"
#include "core/errors/failure_info.h"
#include "core/vault/entry_address.h"
#include "core/vault/entry_display.h"
#include "core/vault/password_history.h"
#include "core/vault/trash.h"
#include "platform/secret_clipboard.h"

#include <QDesktopServices>
#include <QPointer>

EntryExtrasDetailsController::EntryExtrasDetailsController(QObject *parent)
    : EntryExtrasDetailsController(AppServices::current(), &QDesktopServices::openUrl, parent)
{ }

EntryExtrasDetailsController::EntryExtrasDetailsController(
    const AppServices &services, UrlOpener openUrl, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_openUrl(std::move(openUrl))
{ }

QVariantMap EntryExtrasDetailsController::entryVariant() const
{
    return entryToVariant(m_entry);
}

void EntryExtrasDetailsController::setEntry(const QVariantMap &entry)
{
    // The screen hands the entry on whenever anything of its own changes (a breach check
    // ending): the same entry keeps what is shown.
    Passwords given = entryFromVariant(entry);
    if (given == m_entry)
        return;
    m_entry = std::move(given);
    // The sets hold row numbers, not contents: left as they are, a revealed row 2 of the old entry
    // would show row 2 of the new one in plain text.
    m_revealedFields.clear();
    m_revealedHistory.clear();
    emit changed();
}

QVariantList EntryExtrasDetailsController::fields() const
{
    QVariantList rows;
    for (int i = 0; i < m_entry.extras.fields.size(); ++i) {
        const CustomField &field = m_entry.extras.fields.at(i);
        // A field not marked hidden counts as revealed whatever the set holds, so toggling it
        // changes nothing on the screen.
        const bool revealed = !field.hidden || m_revealedFields.contains(i);
        rows.append(QVariantMap {{QStringLiteral("name"), field.name},
            {QStringLiteral("value"), revealed ? field.value : entry_display::notVisiblePassword(field.value)},
            {QStringLiteral("hidden"), field.hidden}, {QStringLiteral("revealed"), revealed}});
    }
    return rows;
}

QVariantList EntryExtrasDetailsController::history() const
{
    QVariantList rows;
    for (int i = 0; i < m_entry.extras.history.size(); ++i) {
        const PasswordChange &change = m_entry.extras.history.at(i);
        const bool revealed = m_revealedHistory.contains(i);
        // The row carries the masked text itself while it is not revealed, so the plain password
        // does not reach the view before that. Without a label the key is still there, with an
        // empty text.
        rows.append(QVariantMap {{QStringLiteral("password"),
                                     revealed ? change.password : entry_display::notVisiblePassword(change.password)},
            {QStringLiteral("replacedLabel"), entry_display::replacedLabel(change.replaced).value_or(QString())},
            {QStringLiteral("revealed"), revealed}});
    }
    return rows;
}

void EntryExtrasDetailsController::openAddress(int index)
{
    if (index < 0 || index >= m_entry.extras.urls.size())
        return;
    const QUrl url = entry_address::openable(m_entry.extras.urls.at(index));
    // The opener is called only with a valid URL; an unusable address and an opener that returns
    // false end in the same notice.
    if (!url.isValid() || !m_openUrl(url))
        m_services.notices->show(QStringLiteral("Impossibile aprire l'indirizzo nel browser"));
}

void EntryExtrasDetailsController::toggleField(int index)
{
    if (index < 0 || index >= m_entry.extras.fields.size())
        return;
    // remove returns whether the index was in the set: if it was, the row is masked again, and if
    // not, it is inserted and so revealed.
    if (!m_revealedFields.remove(index))
        m_revealedFields.insert(index);
    emit changed();
}

void EntryExtrasDetailsController::copyField(int index)
{
    if (index < 0 || index >= m_entry.extras.fields.size())
        return;
    const CustomField &field = m_entry.extras.fields.at(index);
    // The name goes into the notice and the value only to the clipboard; a field without a name is
    // announced as "Campo copiato".
    copySecret(field.value, field.name.isEmpty() ? QStringLiteral("Campo") : field.name);
}

void EntryExtrasDetailsController::toggleHistory(int index)
{
    if (index < 0 || index >= m_entry.extras.history.size())
        return;
    if (!m_revealedHistory.remove(index))
        m_revealedHistory.insert(index);
    emit changed();
}

void EntryExtrasDetailsController::copyHistory(int index)
{
    if (index < 0 || index >= m_entry.extras.history.size())
        return;
    copySecret(m_entry.extras.history.at(index).password, QStringLiteral("Password precedente"));
}

void EntryExtrasDetailsController::copySecret(const QString &value, const QString &what)
{
    // The number of seconds shown is read from the clipboard's own delay, so the notice follows
    // when that delay changes.
    m_services.clipboard->copyWithAutoClear(value);
    m_services.notices->show(QStringLiteral("%1 copiato: verrà rimosso dagli appunti tra %2 secondi")
                                 .arg(what)
                                 .arg(m_services.clipboard->clearDelay().count()));
}

void EntryExtrasDetailsController::restoreHistory(int index)
{
    // One save at a time: a second one would be built from the m_entry that the running save is
    // about to replace, and would lack its change.
    if (m_saving || index < 0 || index >= m_entry.extras.history.size())
        return;
    (void)save(password_history::restored(m_entry, index, trash::stamp(QDateTime::currentDateTimeUtc())),
        QStringLiteral("Password ripristinata dalla cronologia"));
}

void EntryExtrasDetailsController::toggleFavorite()
{
    if (m_saving)
        return;
    // The star is flipped on a copy, so the screen keeps showing the old one until the save
    // succeeds; after a failure there is nothing to undo.
    Passwords edited = m_entry;
    edited.extras.favorite = !edited.extras.favorite;
    (void)save(edited,
        edited.extras.favorite ? QStringLiteral("Aggiunta ai preferiti") : QStringLiteral("Rimossa dai preferiti"));
}

QCoro::Task<void> EntryExtrasDetailsController::save(Passwords edited, QString done)
{
    // Password and salt are held in the coroutine's frame, so a lock during the await does not
    // change what this save works with. If either is absent, or the entry has no id, nothing is
    // sent and m_saving is not raised.
    const std::optional<QString> master = m_services.masterPassword->masterPassword();
    const std::optional<QByteArray> salt = m_services.salt->salt();
    if (!master || !salt || !m_entry.id)
        co_return;
    QPointer<EntryExtrasDetailsController> self(this);
    Notices *notices = m_services.notices;
    SupaBase supaBase(*m_services.backend);
    m_saving = true;
    emit changed();
    std::optional<QString> failure;
    // A failure is kept as text and handled after the try, so that both outcomes pass the test for
    // a destroyed controller and both lower m_saving.
    try {
        co_await supaBase.updatePassword(m_entry, edited, *master, *salt);
    } catch (const std::exception &error) {
        failure = failureInfoOf(error).text.remove(QStringLiteral("Exception: "));
    }
    if (!self)
        co_return;
    m_saving = false;
    if (failure) {
        notices->show(QStringLiteral("Salvataggio non riuscito: ") + *failure);
    } else {
        m_entry = edited;
        // Restoring can shift the history's rows, and an index revealed before would then uncover
        // a different password.
        m_revealedHistory.clear();
        notices->show(done);
        // m_entry is already the new entry here, so a listener that hands an equal one back
        // through setEntry stops at its comparison.
        emit saved(entryToVariant(m_entry));
    }
    emit changed();
}
