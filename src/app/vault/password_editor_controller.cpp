/*
 * Holds the draft of a new or stored entry, checks it and saves it. setEntry() loads a stored
 * entry and follows it with a LiveEntry; without one the form adds a new entry. Three copies sit
 * beside the draft: m_stored is what the form started from, m_remote a differing version delivered
 * since, and m_saved the record last sent. save() builds the record from the draft and one of the
 * first two, and runSave() sends it. If the answer times out, checkOutcome() finds out whether it
 * was stored before the form is released.
 */
#include "app/vault/password_editor_controller.h"

#include "app/auth/field_validation.h"
#include "app/shell/navigator.h"
#include "app/shell/notices.h"
#include "app/state/breach_check_cache.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "app/vault/breached_password.h"
#include "app/vault/category_glyph.h"
#include "app/vault/entry_variant.h"
#include "app/vault/live_entry.h"
#include "app/vault/save_outcome_check.h"
#include "backend/client/backend_exceptions.h"
#include "backend/supabase/supa_base.h"
#include "core/errors/error_messages.h"
#include "core/errors/failure_info.h"
#include "core/generator/guessability.h"
#include "core/generator/password_strength.h"
#include "core/vault/entry_categories.h"
#include "core/vault/password_history.h"
#include "core/vault/trash.h"

#include <QPointer>

PasswordEditorController::PasswordEditorController(QObject *parent)
    : PasswordEditorController(AppServices::current(), parent)
{ }

PasswordEditorController::PasswordEditorController(const AppServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_category(entry_categories::choices().constFirst())
    , m_totp(new TotpFieldController(this))
    , m_extras(new EntryExtrasEditorController(this))
{
    connect(m_totp, &TotpFieldController::textChanged, this, &PasswordEditorController::fieldsChanged);
    connect(m_extras, &EntryExtrasEditorController::edited, this, &PasswordEditorController::fieldsChanged);
    if (!m_services.navigator->routes().isEmpty())
        m_routeId = m_services.navigator->routes().constLast().id;
    // ready() depends on both the master password and the salt, so a change of either one
    // announces it.
    connect(m_services.masterPassword, &MasterPasswordNotifier::changed, this, &PasswordEditorController::readyChanged);
    connect(m_services.salt, &SaltNotifier::changed, this, &PasswordEditorController::readyChanged);
    if (m_services.breaches)
        connect(m_services.breaches, &BreachCheckCache::changed, this, &PasswordEditorController::fieldsChanged);
    // The navigator reports results of other routes too, so only the id kept by tryGenerator() is
    // accepted. Going through setPassword() also clears a "required" message on the field.
    connect(m_services.navigator, &Navigator::resultReturned, this, [this](int routeId, const QVariant &result) {
        if (routeId == m_generatorRoute && result.canConvert<QString>())
            setPassword(result.toString());
    });
}

PasswordEditorController::~PasswordEditorController() = default;

QVariantMap PasswordEditorController::entryVariant() const
{
    return m_stored ? entryToVariant(*m_stored) : QVariantMap();
}

void PasswordEditorController::setEntry(const QVariantMap &entry)
{
    // An empty map means a new entry: m_stored stays unset and the form keeps its initial values.
    if (entry.isEmpty())
        return;
    m_stored = entryFromVariant(entry);
    loadFields(*m_stored);
    followStored();
    emit modeChanged();
}

// Fills the draft directly, without the setters, so the form is announced as a whole at the end
// instead of field by field. Error messages aren't touched here, which is why reload() clears them
// itself.
void PasswordEditorController::loadFields(const Passwords &entry)
{
    m_provider = entry.provider;
    m_username = entry.username;
    m_password = entry.password;
    m_notes = entry.notes;
    m_category = entry.category;
    m_totp->setStored(entry.extras.totp);
    m_extras->setStored(entry.extras);
    emit fieldsChanged();
}

// Starts following m_stored from a clean state. The remote version, the removal flag and the
// overwrite confirmation belonged to the entry followed before, so they go first. An entry without
// an id isn't followed.
void PasswordEditorController::followStored()
{
    m_live.reset();
    m_remote.reset();
    m_removedElsewhere = false;
    m_overwriteConfirmed = false;
    if (m_stored && m_stored->id) {
        m_live = std::make_unique<LiveEntry>(m_services, *m_stored->id);
        connect(m_live.get(), &LiveEntry::changed, this, &PasswordEditorController::storedChanged);
        connect(m_live.get(), &LiveEntry::removed, this, &PasswordEditorController::storedRemoved);
    }
    emit remoteChanged();
}

// Decides whether a delivery is news to this form. Content equal to m_stored is no change, and
// content equal to m_saved is this editor's own save coming back. m_stored can be dereferenced
// because the connection is only made when it is set.
void PasswordEditorController::storedChanged(const Passwords &latest)
{
    const auto same = &SaveOutcomeCheck::sameContent;
    if (same(latest, *m_stored) || (m_saved && same(latest, *m_saved))) {
        // A version that matches again, for example after the other device undid its change, also
        // withdraws the earlier warning.
        if (m_remote) {
            m_remote.reset();
            emit remoteChanged();
        }
        return;
    }
    m_remote = latest;
    // A confirmation covers only the version it was given for, so a newer one has to be confirmed
    // again.
    m_overwriteConfirmed = false;
    emit remoteChanged();
}

void PasswordEditorController::storedRemoved()
{
    // A removal outranks a change: the pending version is dropped, and the flag makes
    // remoteChange() report the deletion. The draft itself is left as it is.
    m_remote.reset();
    m_removedElsewhere = true;
    emit remoteChanged();
}

QString PasswordEditorController::remoteChange() const
{
    if (m_removedElsewhere)
        return QStringLiteral("Questa voce è stata eliminata su un altro dispositivo");
    if (m_remote)
        return QStringLiteral("Questa voce è stata modificata su un altro dispositivo");
    return {};
}

// Gives up the draft for the remote version, which becomes the new starting point for
// draftChanged() and save(). The LiveEntry can stay, since it delivers only the entry with the
// same id.
void PasswordEditorController::reload()
{
    if (!m_remote)
        return;
    m_stored = *m_remote;
    m_remote.reset();
    m_overwriteConfirmed = false;
    m_providerError.clear();
    m_usernameError.clear();
    m_passwordError.clear();
    emit errorsChanged();
    loadFields(*m_stored);
    emit remoteChanged();
}

QString PasswordEditorController::title() const
{
    return editing() ? QStringLiteral("Dettagli password") : QStringLiteral("Aggiungi la password");
}

QString PasswordEditorController::saveLabel() const
{
    return editing() ? QStringLiteral("Aggiorna Password") : QStringLiteral("Aggiungi password");
}

void PasswordEditorController::setProvider(const QString &text)
{
    // Setting the same text does nothing, which keeps a two-way binding from notifying itself in a
    // loop. The other setters do the same.
    if (text != m_provider) {
        m_provider = text;
        emit fieldsChanged();
        clearErrorOnceFilled(m_providerError, text);
    }
}

void PasswordEditorController::setUsername(const QString &text)
{
    if (text != m_username) {
        m_username = text;
        emit fieldsChanged();
        clearErrorOnceFilled(m_usernameError, text);
    }
}

void PasswordEditorController::setPassword(const QString &text)
{
    if (text != m_password) {
        m_password = text;
        emit fieldsChanged();
        clearErrorOnceFilled(m_passwordError, text);
    }
}

void PasswordEditorController::setNotes(const QString &text)
{
    if (text != m_notes) {
        m_notes = text;
        emit fieldsChanged();
    }
}

QColor PasswordEditorController::strengthColor() const
{
    if (breachedPassword(m_services, m_password))
        return QColor::fromRgba(::strengthColor(StrengthRating::VeryWeak));
    return QColor::fromRgba(::strengthColor(guessability::passwordRating(m_password)));
}

QString PasswordEditorController::strengthAdvice() const
{
    if (const std::optional<qint64> count = breachedPassword(m_services, m_password))
        return compromisedAdvice(*count);
    return guessability::adviceFor(m_password);
}

bool PasswordEditorController::generatorOffered() const
{
    // Also on an empty field: the generator is the easiest way to a good password.
    return !strengthShown() || breachedPassword(m_services, m_password)
        || !isStrongEnough(guessability::passwordRating(m_password));
}

QVariantList PasswordEditorController::categoryOptions() const
{
    QVariantList options;
    for (const QString &name : entry_categories::choices()) {
        options.append(QVariantMap {{QStringLiteral("label"), name}, {QStringLiteral("icon"), categoryGlyph(name)}});
    }
    return options;
}

// save() relies on this test before it dereferences the master password and the salt.
bool PasswordEditorController::ready() const
{
    return m_services.masterPassword->unlocked() && m_services.salt->hasSalt();
}

void PasswordEditorController::chooseCategory(const QString &category)
{
    if (category != m_category) {
        m_category = category;
        emit fieldsChanged();
    }
}

// A "required" line goes as soon as its field holds something; the next save checks again.
void PasswordEditorController::clearErrorOnceFilled(QString &error, const QString &text)
{
    if (!error.isEmpty() && !text.isEmpty()) {
        error.clear();
        emit errorsChanged();
    }
}

// Checks all the fields before giving a result, so one press shows every missing field and not
// just the first.
bool PasswordEditorController::validate()
{
    using Kind = FieldValidation::Kind;
    m_providerError = FieldValidation::validate(Kind::Required, m_provider, QStringLiteral("Inserire un provider"));
    m_usernameError = FieldValidation::validate(Kind::Required, m_username, QStringLiteral("Inserire un username"));
    m_passwordError = FieldValidation::validate(Kind::Required, m_password, QStringLiteral("Inserire una password"));
    emit errorsChanged();
    // Called on its own line because inside the && chain it would be skipped as soon as an earlier
    // field failed, and its own checks would not run.
    const bool extrasValid = m_extras->validate();
    return m_providerError.isEmpty() && m_usernameError.isEmpty() && m_passwordError.isEmpty() && m_totp->valid()
        && extrasValid;
}

void PasswordEditorController::save()
{
    // The order matters: validate() rewrites the error messages, so it runs only when a save could
    // really start.
    if (m_saving || !ready() || !validate())
        return;
    // The other device's change is not overwritten by a press that may not have seen it.
    if (m_remote && !m_overwriteConfirmed) {
        // The first press only warns and the second goes through. storedChanged() and reload()
        // take the confirmation back.
        m_overwriteConfirmed = true;
        m_services.notices->show(QStringLiteral(
            "Questa voce è stata modificata su un altro dispositivo: premi di nuovo per sovrascrivere, o ricarica"));
        return;
    }
    Passwords record;
    // What the form does not show (the history, the original times, members of a newer
    // document) stays as stored: as another device last stored it, when it did, so an
    // overwrite keeps that device's password in the history too.
    const Passwords *base = m_remote ? &*m_remote : m_stored ? &*m_stored : nullptr;
    // Copies all the extras first, then replaces the ones the form edits. In the opposite order
    // this copy would undo the edits.
    if (base)
        record.extras = base->extras;
    record.extras.totp = m_totp->uri();
    record.extras.urls = m_extras->urls();
    record.extras.fields = m_extras->fields();
    record.extras.favorite = m_extras->favorite();
    record.provider = m_provider;
    record.username = m_username;
    record.password = m_password;
    record.notes = m_notes.isEmpty() ? entry_categories::kNoNotes : m_notes;
    record.category = m_category;
    // The replaced password is taken from base, so a confirmed overwrite compares against the
    // remote version and not the one the form opened with. A new entry has no base and skips this
    // step.
    if (base)
        record = password_history::withReplacedPassword(
            *base, std::move(record), trash::stamp(QDateTime::currentDateTimeUtc()));
    // Kept before the record is moved away and sent, because the live stream may deliver the saved
    // entry before the backend's answer arrives, and storedChanged() must recognise it.
    m_saved = record;
    (void)runSave(std::move(record), *m_services.masterPassword->masterPassword(), *m_services.salt->salt());
}

// Sends the record as an update or an insert and closes the form on success. The parameters are
// taken by value so that they stay in the coroutine's frame while it waits.
QCoro::Task<void> PasswordEditorController::runSave(Passwords record, QString masterPassword, QByteArray salt)
{
    QPointer<PasswordEditorController> self(this);
    m_saving = true;
    emit savingChanged();
    SupaBase supaBase(*m_services.backend);
    Navigator *navigator = m_services.navigator;
    Notices *notices = m_services.notices;
    const int routeId = m_routeId;
    // A copy, because m_stored can be replaced by reload() or disappear with the editor while the
    // request is under way.
    const std::optional<Passwords> stored = m_stored;
    try {
        if (stored)
            co_await supaBase.updatePassword(*stored, record, masterPassword, salt);
        else
            co_await supaBase.insertPassword(record, masterPassword, salt);
    } catch (const NetworkException &error) {
        if (!self)
            co_return;
        // Only a timeout leaves the result open. m_saving stays true here, so save() refuses
        // another press until checkOutcome() has settled the matter. Other network errors go to
        // failSave(), which frees the form.
        if (error.timedOut()) {
            // Sent, and perhaps stored: said as not known, and looked up once the server
            // answers again, so a retry does not store it twice.
            notices->show(error.message()
                + QStringLiteral(
                    " Non sappiamo ancora se la modifica è stata salvata: lo verifichiamo appena risponde."));
            checkOutcome(record);
            co_return;
        }
        failSave(error.message());
        co_return;
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        failSave(failureInfoOf(error).text);
        co_return;
    }
    // Saving stays set: the editor is on its way out.
    if (self)
        navigator->popTo(routeId);
}

void PasswordEditorController::failSave(const QString &failureText)
{
    m_saving = false;
    // Nothing of ours was stored, so a later delivery with this content must count as another
    // device's change and not as our own save.
    m_saved.reset();
    emit savingChanged();
    m_services.notices->show(
        QStringLiteral("Salvataggio non riuscito: ") + error_messages::shownFailureText(failureText));
}

// Hands the sent record to a SaveOutcomeCheck and waits for its verdict. If it was stored, the
// form closes with m_saving still set, as after a normal save; if not, the form is usable again.
void PasswordEditorController::checkOutcome(Passwords sent)
{
    // save() doesn't set an id on the record, so an edit gets it from m_stored. A new entry has
    // none to give.
    if (m_stored)
        sent.id = m_stored->id;
    m_outcome = std::make_unique<SaveOutcomeCheck>(m_services, std::move(sent));
    connect(m_outcome.get(), &SaveOutcomeCheck::settled, this, [this](bool stored) {
        // This runs inside the check's own signal, so deleting it here would destroy the sender
        // while it is still emitting. It is released from the unique_ptr and deleted once control
        // is back in the event loop.
        m_outcome.release()->deleteLater();
        if (stored) {
            m_services.notices->show(QStringLiteral("La modifica è stata salvata."));
            m_services.navigator->popTo(m_routeId);
            return;
        }
        m_saving = false;
        m_saved.reset();
        emit savingChanged();
        m_services.notices->show(QStringLiteral("La modifica non è stata salvata: puoi riprovare."));
    });
}

void PasswordEditorController::close()
{
    m_services.navigator->popTo(m_routeId);
}

bool PasswordEditorController::draftChanged() const
{
    // Compared with what the form started from: the stored entry, or an empty new one. An
    // empty notes field stands for "Nessuna nota", which is what a save stores.
    const Passwords start = m_stored.value_or(Passwords {});
    const auto notesOf = [](const QString &notes) { return notes.isEmpty() ? entry_categories::kNoNotes : notes; };
    // A new form starts on the first category, not on an empty one. Comparing with start.category
    // would make an untouched new form look changed and ask about discarding it.
    const QString startCategory = m_stored ? m_stored->category : entry_categories::choices().constFirst();
    return m_provider != start.provider || m_username != start.username || m_password != start.password
        || notesOf(m_notes) != notesOf(start.notes) || m_category != startCategory
        || m_totp->text() != start.extras.totp || m_extras->changed();
}

void PasswordEditorController::requestClose()
{
    // A save on its way has taken the draft; closing then loses nothing.
    if (m_saving || !draftChanged()) {
        close();
        return;
    }
    setDiscardAsked(true);
}

void PasswordEditorController::keepEditing()
{
    setDiscardAsked(false);
}

void PasswordEditorController::discardDraft()
{
    setDiscardAsked(false);
    close();
}

void PasswordEditorController::setDiscardAsked(bool asked)
{
    // requestClose(), keepEditing() and discardDraft() all go through here, so the signal is sent
    // only when the question really appears or goes away.
    if (asked != m_discardAsked) {
        m_discardAsked = asked;
        emit discardAskedChanged();
    }
}

void PasswordEditorController::tryGenerator()
{
    // The id is kept so that the resultReturned handler can tell this generator page's result from
    // others. A later call replaces it, and only the newest page's result is then accepted.
    m_generatorRoute = m_services.navigator->push(
        QStringLiteral("PasswordGeneratorPage"), {{QStringLiteral("selectionMode"), true}}, Navigator::SlideLeft);
}
