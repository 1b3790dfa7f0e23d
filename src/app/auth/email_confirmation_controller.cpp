#include "app/auth/email_confirmation_controller.h"

#include "app/shell/navigator.h"
#include "app/shell/notices.h"
#include "backend/client/backend_exceptions.h"
#include "backend/supabase/supa_base.h"
#include "core/errors/error_messages.h"

#include <QPointer>

EmailConfirmationController::EmailConfirmationController(QObject *parent)
    : EmailConfirmationController(AppServices::current(), parent)
{ }

EmailConfirmationController::EmailConfirmationController(const AppServices &services, QObject *parent)
    : AuthFormController(services, parent)
{ }

bool EmailConfirmationController::validate()
{
    return validateEmailAndCode(m_email, m_emailError, m_code, m_codeError);
}

void EmailConfirmationController::verify()
{
    runVerify();
}

QCoro::Task<> EmailConfirmationController::runVerify()
{
    if (busy() || !validate())
        co_return;
    const QString email = m_email;
    const QString code = m_code;
    const AppServices services = this->services();
    QPointer<EmailConfirmationController> self(this);
    setBusy(true);

    std::exception_ptr failure;
    bool provisioning = false;
    try {
        // Created inside the try because supaBaseOver throws without a backend; the failure then
        // takes the same path as a failed call.
        SupaBase supaBase = supaBaseOver(services.backend);
        const AuthResponse answer = co_await supaBase.verifyValidOTPRegistration(email, code);
        // An answer without a session is a refusal that raised no exception. The notice goes
        // through the copied services, so it appears even if the screen has closed; only the busy
        // flag needs the controller.
        if (!answer.session) {
            if (self)
                setBusy(false);
            services.notices->show(QStringLiteral("OTP non valido"), 4000);
            co_return;
        }
        // Set between the two calls, so a later failure can be told apart: false means
        // verification failed, true means the code was already accepted.
        provisioning = true;
        co_await supaBase.ensureUserPreferencies();
    } catch (...) {
        failure = std::current_exception();
    }

    // Once the screen is gone nothing is popped, since pop would then close whatever page is on
    // top. Failures are dropped silently here too.
    if (!self)
        co_return;
    if (!failure) {
        // Signed in: the session gate takes the user on from the page beneath.
        services.navigator->pop();
        closeRouteOverScreens(*services.navigator);
        co_return;
    }
    setBusy(false);
    // After an accepted code the user is signed in and the session gate provisions the
    // preferences row itself, so a failure here is only a connection problem.
    const FailureInfo info = provisioning ? FailureInfo::other(failureInfoOf(failure).text) : failureInfoOf(failure);
    services.notices->show(error_messages::confirmationErrorMessage(info));
}
