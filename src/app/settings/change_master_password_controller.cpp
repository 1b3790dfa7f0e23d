/*
 * Drives the change of the master password from the form to its outcome. open() resets the form,
 * the setters take the texts, and submit() checks them and starts run(), which looks the new
 * password up among known breaches and then hands over to changeMasterPassword. m_stage is the
 * guard shared by all of it: while it is Running, open, submit and close do nothing. Two signals
 * split the properties: textsChanged covers the fields and their errors, changed covers the stage,
 * messages and progress.
 */
#include "change_master_password_controller.h"

#include "app/auth/field_validation.h"
#include "app/auth/new_password_breach_check.h"
#include "app/shell/failure_log.h"
#include "app/shell/notices.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "app/unlock/key_change_steps.h"
#include "app/unlock/master_password_check.h"
#include "backend/client/backend_exceptions.h"
#include "core/async/next_emission.h"
#include "core/config/build_config.h"
#include "core/crypto/secure_memory.h"

#include <QPointer>

ChangeMasterPasswordController::ChangeMasterPasswordController(QObject *parent)
    : ChangeMasterPasswordController(AppServices::current(), parent)
{ }

ChangeMasterPasswordController::ChangeMasterPasswordController(const AppServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_breachRangeBase(BuildConfig::instance().pwnedRangeUrl)
{ }

ChangeMasterPasswordController::~ChangeMasterPasswordController()
{
    // Covers a controller destroyed with the form still filled in, where close() never ran.
    clearTexts();
}

// Wiping comes before clear(), which would leave wipeText only an empty string to work on. The
// requirements get empty texts too, so they do not go on judging the old ones. No signal is sent
// from here: callers emit textsChanged themselves, and the destructor needs none.
void ChangeMasterPasswordController::clearTexts()
{
    wipeText(m_current);
    wipeText(m_next);
    wipeText(m_confirmation);
    m_current.clear();
    m_next.clear();
    m_confirmation.clear();
    m_requirements.setTexts({}, {});
}

void ChangeMasterPasswordController::setCurrent(const QString &text)
{
    if (text == m_current)
        return;
    // Only this field's error goes away; those of the other fields stay until they are edited or
    // submitted again.
    m_current = text;
    m_currentError.clear();
    emit textsChanged();
}

void ChangeMasterPasswordController::setNext(const QString &text)
{
    if (text == m_next)
        return;
    m_next = text;
    m_nextError.clear();
    // The requirements take both texts at once, so an edit to either field must pass the pair.
    m_requirements.setTexts(m_next, m_confirmation);
    emit textsChanged();
}

void ChangeMasterPasswordController::setConfirmation(const QString &text)
{
    if (text == m_confirmation)
        return;
    m_confirmation = text;
    m_confirmationError.clear();
    m_requirements.setTexts(m_next, m_confirmation);
    emit textsChanged();
}

void ChangeMasterPasswordController::open()
{
    if (m_stage == Running)
        return;
    // The check of the current password compares with the one held while unlocked, and the change
    // needs the salt, so the form does not open without both.
    if (!m_services.masterPassword || !m_services.masterPassword->unlocked() || !m_services.salt
        || !m_services.salt->salt()) {
        if (m_services.notices)
            m_services.notices->show(QStringLiteral("Sblocca il vault prima di cambiare la master password."), 4000);
        return;
    }
    clearTexts();
    m_currentError.clear();
    m_nextError.clear();
    m_confirmationError.clear();
    m_message.clear();
    m_detail.clear();
    m_done = m_total = 0;
    m_stage = Form;
    m_opened = true;
    emit textsChanged();
    emit changed();
}

void ChangeMasterPasswordController::close()
{
    if (m_stage == Running || !m_opened)
        return;
    // m_stage keeps its last value here; the next open() sets it back to Form.
    m_opened = false;
    clearTexts();
    emit textsChanged();
    emit changed();
}

// Fills all three errors before answering, so that one press shows what is wrong in every field.
// Within a field the first rule that fails wins, as each later test runs only while the error is
// still empty. It reads the master password notifier without a null check, which submit() has made
// beforehand.
bool ChangeMasterPasswordController::fieldsAccepted()
{
    const QString required = QStringLiteral("Inserisci una password valida");
    m_currentError = FieldValidation::validate(FieldValidation::Required, m_current, required);
    if (m_currentError.isEmpty() && m_current != m_services.masterPassword->masterPassword())
        m_currentError = QStringLiteral("Master password errata. Riprova.");
    m_nextError = m_requirements.passwordProblem();
    if (m_nextError.isEmpty() && !meetsMasterPasswordRule(m_next))
        m_nextError = QStringLiteral("Scegli una password che rispetti tutti i requisiti.");
    if (m_nextError.isEmpty() && m_next == m_current)
        m_nextError = QStringLiteral("La nuova master password deve essere diversa da quella attuale.");
    m_confirmationError = m_requirements.confirmationProblem();
    emit textsChanged();
    return m_currentError.isEmpty() && m_nextError.isEmpty() && m_confirmationError.isEmpty();
}

void ChangeMasterPasswordController::submit()
{
    if (m_stage == Running || !m_opened || !m_services.masterPassword || !m_services.masterPassword->unlocked())
        return;
    if (!fieldsAccepted())
        return;
    (void)run();
}

QCoro::Task<void> ChangeMasterPasswordController::run()
{
    // The controller can be destroyed while this coroutine is suspended. After each co_await, self
    // must be tested before a member is touched.
    QPointer<ChangeMasterPasswordController> self(this);
    m_stage = Running;
    m_message = QStringLiteral("Preparazione delle nuove chiavi…");
    m_detail = QStringLiteral("Non chiudere l'app finché non è finito.");
    m_done = m_total = 0;
    emit changed();
    // A new password known to be breached is refused under its field; when the lookup
    // cannot be made the change goes on and its outcome says so.
    const NewPasswordBreachCheck breach = co_await checkNewPasswordBreach(m_next, m_breachRangeBase);
    if (!self)
        co_return;
    // Back to the form with the texts kept, so that only the new password has to be replaced.
    // Nothing has been re-encrypted at this point. runEnded is needed here as well, or a caller
    // waiting in settled() would never resume.
    if (breach.outcome == NewPasswordBreachCheck::Breached) {
        m_stage = Form;
        m_message.clear();
        m_detail.clear();
        m_nextError = breach.refusal();
        emit textsChanged();
        emit changed();
        emit runEnded();
        co_return;
    }
    const bool unchecked = breach.outcome == NewPasswordBreachCheck::Unchecked;
    KeyChangeDevice device {*m_services.backend, *m_services.masterPassword, *m_services.salt,
        [self](MasterPasswordChange::Phase phase, qsizetype done, qsizetype total) {
            // Progress can arrive after the controller is gone, hence the captured pointer instead
            // of this.
            if (!self)
                return;
            self->m_done = int(done);
            self->m_total = int(total);
            self->m_message
                = (phase == MasterPasswordChange::Phase::Rewriting ? QStringLiteral("Ricifratura in corso… %1 di %2")
                                                                   : QStringLiteral("Completamento in corso… %1 di %2"))
                      .arg(done)
                      .arg(total);
            emit self->changed();
        },
        m_checkpoint};
    // Local strings are moved into the change, so it does not depend on members of a controller
    // that may go away in the meantime.
    QString current = m_current;
    QString next = m_next;
    // Stays empty when the change throws; that alone chooses between the two outcomes below, and
    // failure then holds the text to show.
    std::optional<MasterPasswordChange::Finished> finished;
    QString failure;
    try {
        finished = co_await changeMasterPassword(std::move(device), std::move(current), std::move(next));
    } catch (const BackendException &error) {
        // A backend error brings its own message for the user; other exceptions are logged as
        // well, and their what() text is shown.
        failure = error.message();
    } catch (const std::exception &error) {
        logFailure("Cambio della master password non riuscito", error);
        failure = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    if (finished) {
        m_stage = Finished;
        m_message = QStringLiteral("Master password cambiata.");
        // Entries that could not be read do not make the change a failure: with 2 of them the
        // stage is still Finished, and the detail names the 2.
        m_detail = finished->failed == 0
            ? QStringLiteral(
                "Da ora il vault si apre solo con la nuova master password, anche sugli altri dispositivi.")
            : QStringLiteral("%1 voci non si leggono né con la nuova né con la vecchia master password e sono "
                             "rimaste com'erano.")
                  .arg(finished->failed);
        if (unchecked)
            m_detail += QLatin1Char(' ') + uncheckedBreachNote();
    } else {
        m_stage = Failed;
        m_message = QStringLiteral("Cambio della master password non riuscito: ") + failure;
        m_detail = QStringLiteral("Finché il cambio non è completo il vault si apre con la master password attuale; "
                                  "su questo dispositivo il cambio riprende al prossimo sblocco.");
    }
    // On success and failure alike the passwords are no longer needed, so they go before the
    // outcome is announced.
    clearTexts();
    emit textsChanged();
    emit changed();
    // Comes last, so that whoever waits in settled() finds the final stage and messages in place.
    emit runEnded();
}

QCoro::Task<void> ChangeMasterPasswordController::settled()
{
    // A single wait is enough, because submit() does not start a second run while one is going.
    if (m_stage == Running)
        co_await nextEmission(this, &ChangeMasterPasswordController::runEnded);
}
