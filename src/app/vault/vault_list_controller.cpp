/*
 * Turns the encrypted rows of the live stream into the searched, sorted and filtered list on
 * screen, and runs the actions on its rows. Changes of master password, salt or stream lead to
 * refresh(), which picks the view state and calls decrypt() once the vault can be read. Both paths
 * end in reshape(), which rebuilds the model from the decrypted entries. The search, sort and
 * filter setters go straight to reshape() and decrypt nothing again. The row numbers the actions
 * take are rows of that shaped model, not of the stream.
 */
#include "app/vault/vault_list_controller.h"

#include "app/shell/copy_feedback.h"
#include "app/shell/failure_log.h"
#include "app/shell/navigator.h"
#include "app/shell/notices.h"
#include "app/shell/startup_trace.h"
#include "app/state/icon_preferences_notifier.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "app/unlock/stale_key_sweep.h"
#include "app/vault/category_glyph.h"
#include "app/vault/deletion_notice.h"
#include "app/vault/entry_variant.h"
#include "backend/client/backend_client.h"
#include "backend/supabase/supa_base.h"
#include "core/config/build_config.h"
#include "core/crypto/crypto_exceptions.h"
#include "core/errors/failure_info.h"
#include "core/vault/trash.h"
#include "core/vault/vault_view.h"

#include <QPointer>

namespace {
const QString kSortByDate = QStringLiteral("Data");

QVariantMap option(const QString &icon, const QString &label, const QVariant &value)
{
    return {{QStringLiteral("icon"), icon}, {QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}
} // namespace

VaultListController::VaultListController(QObject *parent)
    : VaultListController(AppServices::current(), parent)
{ }

VaultListController::VaultListController(const AppServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_sortKey(vault_view::kSortByProvider)
    , m_category(vault_view::kAllCategories)
    , m_copy(new CopyFeedback(services, this))
{
    follow();
    refresh();
}

VaultListController::~VaultListController() = default;

void VaultListController::follow()
{
    connect(m_services.masterPassword, &MasterPasswordNotifier::changed, this, &VaultListController::refresh);
    connect(m_services.salt, &SaltNotifier::changed, this, &VaultListController::refresh);
    if (m_services.keySweep)
        connect(m_services.keySweep, &StaleKeySweep::finished, this, &VaultListController::refresh);
    if (m_services.backend)
        connect(&m_services.backend->auth(), &AuthClient::authStateChanged, this, &VaultListController::accountChanged);
    if (m_services.iconPreferences) {
        connect(m_services.iconPreferences, &IconPreferencesNotifier::changed, this,
            &VaultListController::applyIconPreference);
        // The signal tells only later changes, so the present preference is applied by hand.
        applyIconPreference();
    }
    StartupTrace::mark("vault-list-follows");
    m_stream = SupaBase(*m_services.backend).watchPasswords();
    connect(m_stream.get(), &PasswordsStream::passwordsChanged, this, &VaultListController::onDelivered);
    connect(m_stream.get(), &PasswordsStream::error, this, &VaultListController::onStreamError);
    // The shared stream may have told its rows already, to another screen or followed from
    // sign-in on (the constructor's refresh() shows them).
    if (m_stream->lastError()) {
        // An error outranks rows the stream may also hold, in the same order as refresh() tests
        // them.
        m_streamError = m_stream->lastError();
    } else if (m_stream->hasDelivered()) {
        StartupTrace::mark("vault-delivered");
        m_rows = m_stream->rows();
        m_delivered = true;
    }
}

void VaultListController::onDelivered(const QList<Passwords> &rows)
{
    if (!m_delivered)
        StartupTrace::mark("vault-delivered");
    // Kept in encrypted form whatever the view state, so rows that arrive while the vault is
    // locked are there to decrypt at the unlock.
    m_rows = rows;
    m_delivered = true;
    // A delivery ends an earlier stream error; left set, it would keep refresh() on the unreadable
    // view.
    m_streamError.reset();
    refresh();
}

void VaultListController::onStreamError(const QString &text)
{
    m_streamError = text;
    refresh();
}

QString VaultListController::displayName() const
{
    return SupaBase(*m_services.backend).displayName();
}

QByteArray VaultListController::salt() const
{
    return m_services.salt->salt().value_or(QByteArray());
}

// The first condition that fails names the view: salt, then lock, then stream error, then first
// delivery. The order matters: decrypt() uses the master password without testing for it, so it
// may run only after the salt and lock tests have passed.
void VaultListController::refresh()
{
    if (!m_services.salt->isLoaded() || !m_services.salt->hasSalt()) {
        setView(WaitingForSalt);
    } else if (!m_services.masterPassword->unlocked()) {
        // Nothing decrypted outlives the lock: the rows and the list let their copies go
        // first, so the cache is the last holder of each text and overwrites it.
        m_model.setEntries({});
        m_plain.clear();
        m_cache.wipe();
        setView(Locked);
    } else if (m_streamError) {
        setView(Unreadable, false, *m_streamError);
    } else if (!m_delivered) {
        setView(Loading);
    } else {
        // decrypt() reshapes on its own, so returning here avoids doing it twice.
        decrypt();
        return;
    }
    reshape();
}

void VaultListController::decrypt()
{
    try {
        // Let go of the last list first: the cache then updates its own in place instead of
        // copying it.
        m_plain = {};
        // Trashed entries are dropped after decryption, so the list, the categories and the
        // favourite count leave them out. trashCount() has to read m_rows for that reason.
        m_plain = trash::outsideTrash(m_cache.decrypt(m_rows, *m_services.masterPassword->masterPassword(), salt()));
        setView(Ready);
    } catch (const WrongMasterPasswordException &) {
        // Emptied so that the closing reshape() clears the list too. When the sweep takes the rows
        // on, the view shows loading, and the sweep's finished signal leads back to refresh() for
        // another try. Without a sweep, or when it declines, the wrong password is reported.
        m_plain.clear();
        // Rows under the keys before a change of the master password are mended first.
        if (m_services.keySweep && m_services.keySweep->mend(m_rows))
            setView(Loading);
        else
            setView(Unreadable, true);
    } catch (const std::exception &error) {
        // Other failures show their own text and leave the wrong-password flag down, so the two
        // cases stay apart in the view.
        m_plain.clear();
        setView(Unreadable, false, failureInfoOf(error).text);
    }
    reshape();
}

void VaultListController::setView(View view, bool wrongPassword, const QString &errorText)
{
    // refresh() runs on each delivery, mostly with the same outcome; the signal goes out only when
    // one of the three values differs.
    if (view == m_view && wrongPassword == m_wrongPassword && errorText == m_errorText)
        return;
    m_view = view;
    m_wrongPassword = wrongPassword;
    m_errorText = errorText;
    emit viewChanged();
}

// The row limit is applied last, so it counts entries that passed the search and the filters. With
// 40 entries, 8 in the chosen category and a limit of 5, the model gets the first 5 of those 8 in
// sort order; cutting earlier could leave fewer. A limit of 0 or below means no limit.
void VaultListController::reshape()
{
    // Search first on a copy: an empty query hands back the very list it was given.
    QList<Passwords> shaped = vault_view::searchPasswords(m_plain, m_searchText);
    shaped.detach();
    vault_view::sortPasswords(shaped, m_ascending, m_sortKey);
    shaped = vault_view::filterPasswordsByCategory(shaped, m_category);
    if (m_favoritesOnly)
        shaped = vault_view::favoritesOnly(shaped);
    if (m_maxRows > 0 && shaped.size() > m_maxRows)
        shaped.resize(m_maxRows);
    m_model.setEntries(std::move(shaped));
    emit listChanged();
    // Marked once per controller, at the first readable list with a row in it; an empty vault or a
    // filter without matches leaves the mark for later.
    if (!m_rowsShown && m_view == Ready && m_model.rowCount() > 0) {
        m_rowsShown = true;
        StartupTrace::markAtNextFrame("vault-list-shown");
    }
}

QVariantList VaultListController::sortKeyOptions() const
{
    // The sort key doubles as the label the user sees.
    return {option(QStringLiteral("web"), vault_view::kSortByProvider, vault_view::kSortByProvider),
        option(QStringLiteral("calendar_today"), kSortByDate, kSortByDate)};
}

QVariantList VaultListController::directionOptions() const
{
    // The value is what chooseDirection() takes, true for ascending. For dates the most recent
    // first is descending, so false leads that pair, whereas A to Z leads the other.
    if (m_sortKey == vault_view::kSortByProvider) {
        return {option(QStringLiteral("arrow_upward"), QStringLiteral("A → Z"), true),
            option(QStringLiteral("arrow_downward"), QStringLiteral("Z → A"), false)};
    }
    return {option(QStringLiteral("arrow_downward"), QStringLiteral("Più recenti"), false),
        option(QStringLiteral("arrow_upward"), QStringLiteral("Più vecchie"), true)};
}

QVariantList VaultListController::categories() const
{
    QVariantList result;
    for (const QString &name : vault_view::passwordCategories(m_plain)) {
        // Counted over the whole decrypted list, so the numbers stay put while the user searches
        // or filters.
        const qsizetype count = std::count_if(
            m_plain.cbegin(), m_plain.cend(), [&name](const Passwords &entry) { return entry.category == name; });
        result.append(QVariantMap {{QStringLiteral("label"), name}, {QStringLiteral("icon"), categoryGlyph(name)},
            {QStringLiteral("count"), int(count)}});
    }
    return result;
}

void VaultListController::setSearchText(const QString &text)
{
    // An unchanged text stops here and spares a new search and sort.
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit shapeChanged();
    reshape();
}

void VaultListController::setFavoritesOnly(bool only)
{
    if (only == m_favoritesOnly)
        return;
    m_favoritesOnly = only;
    emit shapeChanged();
    reshape();
}

int VaultListController::favoriteCount() const
{
    return int(
        std::count_if(m_plain.cbegin(), m_plain.cend(), [](const Passwords &entry) { return entry.extras.favorite; }));
}

int VaultListController::trashCount() const
{
    // The deletion mark can be read without the key, but the count stays 0 until the vault is
    // readable.
    if (m_view != Ready)
        return 0;
    return int(std::count_if(m_rows.cbegin(), m_rows.cend(), [](const Passwords &row) { return row.inTrash(); }));
}

void VaultListController::setMaxRows(int rows)
{
    if (rows == m_maxRows)
        return;
    m_maxRows = rows;
    emit shapeChanged();
    reshape();
}

void VaultListController::chooseSortKey(const QString &key)
{
    // Any key other than the provider one becomes the date key. The direction goes back to that
    // key's usual one: A to Z for providers, most recent first for dates. Choosing the current key
    // again therefore also undoes a reversed direction.
    m_sortKey = key == vault_view::kSortByProvider ? vault_view::kSortByProvider : kSortByDate;
    m_ascending = m_sortKey == vault_view::kSortByProvider;
    emit shapeChanged();
    reshape();
}

void VaultListController::chooseDirection(bool ascending)
{
    if (ascending == m_ascending)
        return;
    m_ascending = ascending;
    emit shapeChanged();
    reshape();
}

void VaultListController::chooseCategory(const QString &category)
{
    if (category == m_category)
        return;
    m_category = category;
    emit shapeChanged();
    reshape();
}

QVariantMap VaultListController::entryAt(int row) const
{
    // A row outside the shaped list gives an empty map.
    if (row < 0 || row >= m_model.rowCount())
        return {};
    return entryToVariant(m_model.entries().at(row));
}

void VaultListController::openEntry(int row)
{
    if (row < 0 || row >= m_model.rowCount())
        return;
    m_services.navigator->presentDialog(QStringLiteral("PasswordDetails"), {{QStringLiteral("entry"), entryAt(row)}});
}

void VaultListController::addEntry()
{
    m_services.navigator->presentDialog(QStringLiteral("PasswordManagement"));
}

void VaultListController::copyPassword(int row)
{
    copyOf(row, &Passwords::password, QStringLiteral("Questa voce non ha una password da copiare."),
        passwordCopiedNotice(m_services));
}

void VaultListController::copyUsername(int row)
{
    copyOf(row, &Passwords::username, QStringLiteral("Questa voce non ha uno username da copiare."),
        usernameCopiedNotice(m_services));
}

// The member pointer picks the text to copy and also decides the name handed to the copy helper. A
// row out of range is ignored without a notice, while an empty field is told to the user.
void VaultListController::copyOf(
    int row, QString Passwords::*field, const QString &nothingToCopy, const QString &copiedNotice)
{
    if (row < 0 || row >= m_model.rowCount())
        return;
    const QString &text = m_model.entries().at(row).*field;
    // Copying nothing would empty the clipboard and claim a copy.
    if (text.isEmpty()) {
        m_services.notices->show(nothingToCopy);
        return;
    }
    m_copy->copy(
        field == &Passwords::password ? QStringLiteral("password") : QStringLiteral("username"), text, copiedNotice);
}

void VaultListController::openTrash()
{
    m_services.navigator->presentDialog(QStringLiteral("TrashPage"));
}

void VaultListController::askDelete(int row)
{
    if (row < 0 || row >= m_model.rowCount() || m_deleting)
        return;
    // The entry is kept, not its row: a delivery may reorder the list while the question is open.
    // Asked at row 3 and moved to row 5, the same entry is still the one deleted.
    m_deleteAsked = m_model.entries().at(row);
    emit deletionChanged();
}

void VaultListController::cancelDelete()
{
    // Once the request runs it can no longer be called off, and the entry asked about must stay
    // until the outcome is known.
    if (m_deleting || !m_deleteAsked)
        return;
    m_deleteAsked.reset();
    emit deletionChanged();
}

void VaultListController::confirmDelete()
{
    if (m_deleting || !m_deleteAsked)
        return;
    (void)runDelete(*m_deleteAsked);
}

// Moves the entry to the trash. The entry comes by value, so the coroutine owns its copy across
// the wait. The list is not touched here; the row leaves once the stream delivers the change.
QCoro::Task<void> VaultListController::runDelete(Passwords entry)
{
    QPointer<VaultListController> self(this);
    // Raised before the first suspension, so a second confirmation or a new question is refused
    // meanwhile.
    m_deleting = true;
    emit deletionChanged();
    SupaBase supaBase(*m_services.backend);
    Notices *notices = m_services.notices;
    std::optional<QString> failure;
    try {
        co_await supaBase.moveToTrash(entry, QDateTime::currentDateTimeUtc());
    } catch (const std::exception &error) {
        failure = failureInfoOf(error).text;
    }
    // The controller may have been destroyed during the wait; the request has ended by then, but
    // there is no state left to update.
    if (!self)
        co_return;
    m_deleting = false;
    if (failure) {
        // The dialog stays open, with the notice of the details screen.
        notices->show(deletionFailedNotice(*failure));
    } else {
        m_deleteAsked.reset();
    }
    emit deletionChanged();
}

void VaultListController::applyIconPreference()
{
    // With the preference off the model gets an empty service and answers the site icon role with
    // an empty string.
    m_model.setSiteIconService(
        m_services.iconPreferences->showRealIcons() ? BuildConfig::instance().faviconUrl : QString());
}

QString VaultListController::deleteQuestion() const
{
    return m_deleteAsked ? deletionQuestion(m_deleteAsked->provider) : QString();
}
