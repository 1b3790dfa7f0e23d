/*
 * Resets a forgotten password with a mailed code. The run goes through local validation, the
 * breach lookup, the code check that opens a session, and then the password change. The cheap and
 * refusable steps come first, so a breached password is turned down before the code is sent to the
 * backend. The work runs on copies and continues if the page closes; only the page's own updates
 * and the notices depend on it still existing.
 */
#include "app/auth/recovery_page_controller.h"

#include "app/shell/navigator.h"
#include "app/shell/notices.h"
#include "backend/client/backend_exceptions.h"
#include "backend/supabase/supa_base.h"
#include "core/errors/error_messages.h"
#include "core/errors/failure_info.h"

#include <QPointer>

RecoveryPageController::RecoveryPageController(QObject *parent)
    : RecoveryPageController(AppServices::current(), parent)
{ }

RecoveryPageController::RecoveryPageController(const AppServices &services, QObject *parent)
    : NewPasswordFormController(services, parent)
{ }

bool RecoveryPageController::validate()
{
    const QString passwordMessage = QStringLiteral("Inserire una password valida");
    const bool passwordsValid = validatePasswordFields(passwordMessage);
    // Kept in its own variable so that the e-mail and code get their messages even when a password
    // field is empty.
    const bool emailAndCodeValid = validateEmailAndCode(m_email, m_emailError, m_code, m_codeError);
    emit errorsChanged();
    return passwordsValid && emailAndCodeValid;
}

void RecoveryPageController::verify()
{
    runVerify();
}

QCoro::Task<> RecoveryPageController::runVerify()
{
    // A weak or unmatched password stops here: the requirement lines say why.
    if (busy() || !validate() || !m_requirements.passwordsMatch() || !m_requirements.strongEnough())
        co_return;
    // Copied into the coroutine frame before the first wait, since the controller may be destroyed
    // during any of them. After a wait, members are reached only once `self` has been tested.
    const QString email = m_email;
    const QString code = m_code;
    const QString password = this->password();
    const AppServices services = this->services();
    const QString rangeBase = breachRangeBase();
    QPointer<RecoveryPageController> self(this);
    setBusy(true);

    // As the reset itself, the look-up goes on when the page goes meanwhile.
    const NewPasswordBreachCheck breach = co_await checkNewPasswordBreach(password, rangeBase);
    if (breach.outcome == NewPasswordBreachCheck::Breached) {
        if (self)
            refuseBreached(breach);
        // Returns whether or not the page is still there, so a breached password never reaches the
        // reset.
        co_return;
    }

    std::exception_ptr failure;
    bool signedIn = false;
    try {
        SupaBase supaBase = supaBaseOver(services.backend);
        const AuthResponse answer = co_await supaBase.verifyValidOTP(email, code);
        // An answer without a session is not an exception, so it is recorded here and reported
        // separately below. The password change runs only once the session exists.
        signedIn = answer.session.has_value();
        if (signedIn)
            co_await supaBase.resetPassword(password);
    } catch (...) {
        failure = std::current_exception();
    }

    if (!self)
        co_return;
    // Tested before signedIn, because a reset that throws leaves signedIn true, and a code check
    // that throws leaves it false without meaning a wrong code.
    if (failure) {
        setBusy(false);
        services.notices->show(error_messages::recoveryErrorMessage(failureInfoOf(failure)));
        co_return;
    }
    if (!signedIn) {
        setBusy(false);
        services.notices->show(QStringLiteral("OTP non valido"), 4000);
        co_return;
    }
    // Busy stays on: the page closes.
    services.navigator->pop();
    // Uses the copied services, as the controller may not outlast the pop. Breached has already
    // returned, so the other branch means Clear.
    if (breach.outcome == NewPasswordBreachCheck::Unchecked)
        services.notices->show(
            QStringLiteral("Password aggiornata con successo! ") + uncheckedBreachNote(), 8000, Notices::Plain);
    else
        services.notices->show(QStringLiteral("Password aggiornata con successo!"), 4000, Notices::Plain);
}
