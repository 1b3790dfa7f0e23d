/*
 * Validates the email, asks the backend for a password reset and, on success, shows a notice, may
 * push the recovery page and then requests closing. The work is a coroutine that can outlive the
 * controller, so it runs on local copies and checks the controller is alive before touching
 * members again.
 */
#include "app/auth/reset_password_dialog_controller.h"

#include "app/auth/field_validation.h"
#include "app/auth/login_page_controller.h"
#include "app/shell/navigator.h"
#include "app/shell/notices.h"
#include "backend/client/backend_exceptions.h"
#include "backend/supabase/supa_base.h"
#include "core/errors/error_messages.h"

ResetPasswordDialogController::ResetPasswordDialogController(QObject *parent)
    : ResetPasswordDialogController(AppServices::current(), parent)
{ }

ResetPasswordDialogController::ResetPasswordDialogController(const AppServices &services, QObject *parent)
    : AuthFormController(services, parent)
{ }

void ResetPasswordDialogController::setEmail(const QString &value)
{
    if (m_email == value)
        return;
    m_email = value;
    emit emailChanged();
}

void ResetPasswordDialogController::setLoginPage(LoginPageController *page)
{
    if (m_loginPage == page)
        return;
    m_loginPage = page;
    emit loginPageChanged();
}

void ResetPasswordDialogController::send()
{
    // The returned task is dropped; a QCoro task starts at once and keeps running without an
    // awaiter.
    runSend();
}

QCoro::Task<> ResetPasswordDialogController::runSend()
{
    if (busy())
        co_return;
    if (!validateField(m_emailError, FieldValidation::Email, m_email, QStringLiteral("Inserisci la tua email")))
        co_return;
    // Copied because the field can change, or the controller be destroyed, while the request is
    // pending.
    const QString email = m_email;
    const AppServices services = this->services();
    QPointer<ResetPasswordDialogController> self(this);
    setBusy(true);

    std::exception_ptr failure;
    try {
        SupaBase supaBase = supaBaseOver(services.backend);
        co_await supaBase.sendPasswordReset(email);
    } catch (...) {
        failure = std::current_exception();
    }

    // Checked on success and failure alike, before any member is used; a destroyed dialog shows no
    // notice and opens no page.
    if (!self)
        co_return;
    if (failure) {
        setBusy(false);
        services.notices->show(
            error_messages::authErrorMessage(failureInfoOf(failure), error_messages::kResetRequestFallback));
        co_return;
    }
    services.notices->show(
        QStringLiteral("Controlla la tua casella di posta elettronica, se l'email non è presente controlla lo spam"));
    // The code is typed on the recovery page, over the sign-in page while that still shows.
    if (m_loginPage)
        services.navigator->push(QStringLiteral("RecoveryPage"), {{QStringLiteral("email"), email}});
    emit closeRequested();
}
