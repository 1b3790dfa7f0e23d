/*
 * Holds one decrypted entry for the details screen and acts on it. setEntry() takes the entry as a
 * map and, if it has an id, starts a LiveEntry whose deliveries replace the shown copy or close
 * the screen. Copying, deleting and the password mask keep their state here and announce it
 * through stateChanged, while values drawn from the entry mostly use entryChanged. Deletion is a
 * two-step exchange, askDelete() and then confirmDelete(), which runs a coroutine that may outlive
 * the controller.
 */
#include "app/vault/password_details_controller.h"

#include "app/shell/copy_feedback.h"
#include "app/shell/navigator.h"
#include "app/shell/notices.h"
#include "app/state/breach_check_cache.h"
#include "app/state/icon_preferences_notifier.h"
#include "app/vault/breached_password.h"
#include "app/vault/category_glyph.h"
#include "app/vault/deletion_notice.h"
#include "app/vault/entry_variant.h"
#include "app/vault/live_entry.h"
#include "backend/client/backend_exceptions.h"
#include "backend/supabase/supa_base.h"
#include "core/config/build_config.h"
#include "core/errors/failure_info.h"
#include "core/generator/guessability.h"
#include "core/generator/password_strength.h"
#include "core/vault/entry_display.h"
#include "core/vault/favicon.h"
#include "platform/secret_clipboard.h"

#include <QPointer>

PasswordDetailsController::PasswordDetailsController(QObject *parent)
    : PasswordDetailsController(AppServices::current(), eventLoopScheduler(), parent)
{ }

PasswordDetailsController::PasswordDetailsController(
    const AppServices &services, std::shared_ptr<Scheduler> scheduler, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_scheduler(std::move(scheduler))
{
    // Read once, at construction, while this screen's route is still the top one. close(),
    // closeAsRemoved() and runDelete() rely on this id later, when an editor may lie above.
    if (!m_services.navigator->routes().isEmpty())
        m_routeId = m_services.navigator->routes().constLast().id;
    if (m_services.iconPreferences) {
        connect(m_services.iconPreferences, &IconPreferencesNotifier::changed, this,
            &PasswordDetailsController::siteIconChanged);
    }
    // A breach check that finds this password turns its rating at once.
    if (m_services.breaches)
        connect(m_services.breaches, &BreachCheckCache::changed, this, &PasswordDetailsController::entryChanged);
}

// Closing ends the check marks; a clipboard clear already scheduled still runs.
PasswordDetailsController::~PasswordDetailsController()
{
    if (m_usernameFeedback)
        m_usernameFeedback->cancel();
    if (m_passwordFeedback)
        m_passwordFeedback->cancel();
}

QVariantMap PasswordDetailsController::entryVariant() const
{
    return entryToVariant(m_entry);
}

// Replaces the entry and whatever followed the previous one. The old LiveEntry goes first, so its
// deliveries can't reach the new entry, and an entry without an id isn't followed. All three
// signals are needed because the properties that depend on the entry are split among them.
void PasswordDetailsController::setEntry(const QVariantMap &entry)
{
    m_entry = entryFromVariant(entry);
    m_live.reset();
    if (m_entry.id) {
        m_live = std::make_unique<LiveEntry>(m_services, *m_entry.id);
        connect(m_live.get(), &LiveEntry::changed, this, &PasswordDetailsController::showLatest);
        connect(m_live.get(), &LiveEntry::removed, this, &PasswordDetailsController::closeAsRemoved);
    }
    emit entryChanged();
    emit siteIconChanged();
    emit stateChanged();
}

// The first live delivery can equal the entry setEntry() was given, and then nothing is announced.
// stateChanged is emitted as well because shownPassword depends on the entry but notifies through
// that signal.
void PasswordDetailsController::showLatest(const Passwords &entry)
{
    if (entry == m_entry)
        return;
    m_entry = entry;
    emit entryChanged();
    emit siteIconChanged();
    emit stateChanged();
}

void PasswordDetailsController::closeAsRemoved()
{
    // This screen's own deletion closes it when its answer comes.
    if (m_deleting)
        return;
    // Under an editor opened from here, the editor says so itself and keeps its draft.
    const QVector<Navigator::Route> &routes = m_services.navigator->routes();
    if (routes.isEmpty() || routes.constLast().id != m_routeId)
        return;
    m_services.notices->show(QStringLiteral("Questa voce è stata eliminata su un altro dispositivo."));
    close();
}

QString PasswordDetailsController::categoryIcon() const
{
    return categoryGlyph(m_entry.category);
}

QString PasswordDetailsController::siteIcon() const
{
    if (!m_services.iconPreferences || !m_services.iconPreferences->showRealIcons())
        return {};
    return favicon::logoUrlForEntry(m_entry, BuildConfig::instance().faviconUrl).value_or(QString());
}

// Tries extras.created first, then the entry's own creato. A date that gives no label falls
// through to the next choice, and the last resort is an empty string.
QString PasswordDetailsController::createdLabel() const
{
    // An entry imported or restored from elsewhere shows when it was made there.
    const std::optional<QString> original
        = m_entry.extras.created.isEmpty() ? std::nullopt : entry_display::createdLabel(m_entry.extras.created);
    return original.value_or(entry_display::createdLabel(m_entry.creato).value_or(QString()));
}

QString PasswordDetailsController::shownPassword() const
{
    return m_passwordShown ? m_entry.password : entry_display::notVisiblePassword(m_entry.password);
}

// A password found in a breach gets the VeryWeak colour whatever its rating. The leading ::
// selects the free function, since the plain name would find this method.
QColor PasswordDetailsController::strengthColor() const
{
    if (breachedPassword(m_services, m_entry.password))
        return QColor::fromRgba(::strengthColor(StrengthRating::VeryWeak));
    return QColor::fromRgba(::strengthColor(guessability::passwordRating(m_entry.password)));
}

QString PasswordDetailsController::strengthAdvice() const
{
    if (const std::optional<qint64> count = breachedPassword(m_services, m_entry.password))
        return compromisedAdvice(*count);
    return guessability::adviceFor(m_entry.password);
}

void PasswordDetailsController::togglePasswordShown()
{
    m_passwordShown = !m_passwordShown;
    emit stateChanged();
}

void PasswordDetailsController::copyUsername()
{
    copy(m_entry.username, false);
}

void PasswordDetailsController::copyPassword()
{
    copy(m_entry.password, true);
}

// Shared by both copy actions. It puts the value on the clipboard with a timed clear, then sets
// the matching check mark, which lasts as long as its ScheduledCall is held in the optional.
void PasswordDetailsController::copy(const QString &value, bool isPassword)
{
    // Copying nothing would empty the clipboard and claim a copy.
    if (value.isEmpty()) {
        m_services.notices->show(isPassword ? QStringLiteral("Questa voce non ha una password da copiare.")
                                            : QStringLiteral("Questa voce non ha uno username da copiare."));
        return;
    }
    // The clear left over from an earlier copy is dropped first, so it can't cut short the time of
    // the new value.
    m_pendingClear.cancel();
    m_pendingClear = m_services.clipboard->copyWithAutoClear(value);
    std::optional<ScheduledCall> &feedback = isPassword ? m_passwordFeedback : m_usernameFeedback;
    // A repeated copy restarts the mark. With copies at 0 ms and 1000 ms, the first call would end
    // the mark at 1400 ms; cancelled, it leaves the mark on until 2400 ms.
    if (feedback)
        feedback->cancel();
    QPointer<PasswordDetailsController> self(this);
    feedback = m_scheduler->schedule(feedbackTime, [self, isPassword] {
        if (!self)
            return;
        (isPassword ? self->m_passwordFeedback : self->m_usernameFeedback).reset();
        emit self->stateChanged();
    });
    emit stateChanged();
    m_services.notices->show(isPassword ? passwordCopiedNotice(m_services) : usernameCopiedNotice(m_services));
}

void PasswordDetailsController::edit()
{
    // The editor gets the entry as last delivered. Its route then lies above this one, which is
    // how closeAsRemoved() knows to leave the notice to the editor.
    m_services.navigator->push(QStringLiteral("PasswordManagement"),
        {{QStringLiteral("entry"), entryToVariant(m_entry)}}, Navigator::SlideLeft);
}

void PasswordDetailsController::close()
{
    m_services.navigator->popTo(m_routeId);
}

QString PasswordDetailsController::deleteQuestion() const
{
    return deletionQuestion(m_entry.provider);
}

void PasswordDetailsController::askDelete()
{
    m_deleteAsked = true;
    emit stateChanged();
}

void PasswordDetailsController::cancelDelete()
{
    // Once the request is out it can't be taken back, so the question stays until the answer
    // comes.
    if (m_deleting)
        return;
    m_deleteAsked = false;
    emit stateChanged();
}

void PasswordDetailsController::confirmDelete()
{
    if (m_deleting || !m_deleteAsked)
        return;
    (void)runDelete();
}

// Sends the entry to the trash and closes the screen on success. The controller may be destroyed
// during the await, so the QPointer is checked before any member is touched again.
QCoro::Task<void> PasswordDetailsController::runDelete()
{
    QPointer<PasswordDetailsController> self(this);
    // Set before the await: it stops a second confirmDelete() or a cancelDelete(), and makes
    // closeAsRemoved() ignore the live removal that this same deletion can cause.
    m_deleting = true;
    emit stateChanged();
    SupaBase supaBase(*m_services.backend);
    Notices *notices = m_services.notices;
    Navigator *navigator = m_services.navigator;
    const int routeId = m_routeId;
    try {
        co_await supaBase.moveToTrash(m_entry, QDateTime::currentDateTimeUtc());
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        // Only m_deleting is cleared. m_deleteAsked stays true, so confirmDelete() can be called
        // again straight away.
        m_deleting = false;
        emit stateChanged();
        notices->show(deletionFailedNotice(failureInfoOf(error).text));
        co_return;
    }
    if (!self)
        co_return;
    m_deleting = false;
    m_deleteAsked = false;
    emit stateChanged();
    navigator->popTo(routeId);
}
