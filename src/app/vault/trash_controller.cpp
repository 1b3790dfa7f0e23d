/*
 * Shows the trashed entries of the decrypted feed and carries out restoring, deleting and emptying
 * on the backend. A feed change rebuilds the state and the list in refresh(). The two deletions
 * take two steps: an ask method notes what is pending, then confirm() carries it out or cancel()
 * drops it. Backend work goes through run(), which holds the busy flag that makes the other
 * actions return early, and ends in a notice.
 */
#include "app/vault/trash_controller.h"

#include "app/shell/navigator.h"
#include "app/shell/notices.h"
#include "app/vault/category_glyph.h"
#include "app/vault/decrypted_vault_feed.h"
#include "app/vault/deletion_notice.h"
#include "backend/client/backend_exceptions.h"
#include "backend/supabase/supa_base.h"
#include "core/errors/failure_info.h"
#include "core/vault/iso_instant.h"
#include "core/vault/trash.h"

#include <QPointer>

#include <algorithm>

TrashController::TrashController(QObject *parent)
    : TrashController(
        AppServices::current(), [] { return QDateTime::currentDateTimeUtc(); }, parent)
{ }

TrashController::TrashController(const AppServices &services, Clock now, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_now(std::move(now))
    , m_feed(std::make_unique<DecryptedVaultFeed>(services))
{
    // The last route at construction is the one close() pops to; with no routes the id stays 0.
    if (!m_services.navigator->routes().isEmpty())
        m_routeId = m_services.navigator->routes().constLast().id;
    connect(m_feed.get(), &DecryptedVaultFeed::changed, this, &TrashController::refresh);
    refresh();
}

TrashController::~TrashController() = default;

QString TrashController::daysLeftText(int days)
{
    // Zero and negative counts read alike: the purge runs on unlocking, so an overdue entry stays
    // until then.
    if (days <= 0)
        return QStringLiteral("Sarà eliminata per sempre al prossimo sblocco");
    return days == 1 ? QStringLiteral("Eliminata per sempre tra 1 giorno")
                     : QStringLiteral("Eliminata per sempre tra %1 giorni").arg(days);
}

void TrashController::refresh()
{
    switch (m_feed->state()) {
    case DecryptedVaultFeed::Ready:
        m_state = Ready;
        break;
    case DecryptedVaultFeed::Unreadable:
        m_state = Unreadable;
        break;
    default:
        m_state = Loading;
    }
    m_entries = m_feed->trashEntries();
    // The most recently deleted first.
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const Passwords &a, const Passwords &b) {
        // A missing or unreadable deletion time counts as 0 and sinks below the dated entries; the
        // stable sort keeps such entries in the feed's order.
        return parseIsoInstant(a.eliminato.value_or(QString())).value_or(0)
            > parseIsoInstant(b.eliminato.value_or(QString())).value_or(0);
    });
    // confirm() indexes the list with this row without checking the upper bound, so a row past the
    // new end must go: row 2 asked with two entries left becomes -1.
    if (m_deleteAskedRow >= m_entries.size())
        m_deleteAskedRow = -1;
    if (m_entries.isEmpty())
        m_emptyAsked = false;
    emit changed();
}

QVariantList TrashController::rows() const
{
    // Read once, so that the rows count their days from the same moment.
    const QDateTime now = m_now();
    QVariantList rows;
    for (const Passwords &entry : m_entries) {
        // An entry with no days to tell counts as 0 and gets the text for the next unlock.
        const int days = trash::daysLeft(entry, now).value_or(0);
        rows.append(QVariantMap {{QStringLiteral("provider"), entry.provider},
            {QStringLiteral("username"), entry.username}, {QStringLiteral("category"), entry.category},
            {QStringLiteral("categoryIcon"), categoryGlyph(entry.category)}, {QStringLiteral("daysLeft"), days},
            {QStringLiteral("daysLeftText"), daysLeftText(days)}});
    }
    return rows;
}

void TrashController::restore(int row)
{
    if (m_busy || row < 0 || row >= m_entries.size())
        return;
    // Copied, because a feed change can replace m_entries while the request runs.
    const Passwords entry = m_entries.at(row);
    (void)run([entry](SupaBase &supaBase) { return supaBase.restoreFromTrash(entry); },
        QStringLiteral("Password ripristinata"), QStringLiteral("Ripristino non riuscito: "));
}

void TrashController::askDeleteForever(int row)
{
    if (m_busy || row < 0 || row >= m_entries.size())
        return;
    m_deleteAskedRow = row;
    emit changed();
}

void TrashController::askEmpty()
{
    if (m_busy || m_entries.isEmpty())
        return;
    m_emptyAsked = true;
    emit changed();
}

void TrashController::cancel()
{
    if (m_busy)
        return;
    m_deleteAskedRow = -1;
    m_emptyAsked = false;
    emit changed();
}

void TrashController::confirm()
{
    if (m_busy)
        return;
    // Both questions can be pending, as asking one does not clear the other; emptying then goes
    // first.
    if (m_emptyAsked) {
        (void)run([](SupaBase &supaBase) { return supaBase.emptyTrash(); }, QStringLiteral("Cestino svuotato"), {});
    } else if (m_deleteAskedRow >= 0) {
        const Passwords entry = m_entries.at(m_deleteAskedRow);
        (void)run([entry](SupaBase &supaBase) { return supaBase.deletePassword(entry); },
            QStringLiteral("Password eliminata per sempre"), {});
    }
}

void TrashController::close()
{
    m_services.navigator->popTo(m_routeId);
}

QCoro::Task<void> TrashController::run(
    std::function<QCoro::Task<>(SupaBase &)> change, QString done, QString failedPrefix)
{
    QPointer<TrashController> self(this);
    Notices *notices = m_services.notices;
    SupaBase supaBase(*m_services.backend);
    // Set before the first suspension, so a second press finds the flag already up.
    m_busy = true;
    emit changed();
    std::optional<QString> failure;
    try {
        co_await change(supaBase);
    } catch (const std::exception &error) {
        failure = failureInfoOf(error).text;
    }
    // The page may have been closed during the wait; its members are gone then, and no notice is
    // shown.
    if (!self)
        co_return;
    m_busy = false;
    if (failure) {
        // The confirmation, if any, stays with the reason.
        QString text = *failure;
        // An empty prefix marks the two deletions, which share the deletion notice; restoring
        // brings its own prefix.
        if (failedPrefix.isEmpty()) {
            text = deletionFailedNotice(text);
        } else {
            text.remove(QStringLiteral("Exception: "));
            text.prepend(failedPrefix);
        }
        notices->show(text);
    } else {
        m_deleteAskedRow = -1;
        m_emptyAsked = false;
        notices->show(done);
    }
    emit changed();
}
