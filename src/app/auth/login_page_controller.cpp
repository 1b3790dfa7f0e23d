#include "app/auth/login_page_controller.h"

#include "app/auth/field_validation.h"
#include "app/shell/failure_log.h"
#include "app/shell/navigator.h"
#include "app/shell/notices.h"
#include "app/state/theme_notifier.h"
#include "backend/client/backend_exceptions.h"
#include "backend/supabase/supa_base.h"
#include "core/errors/error_messages.h"

#include <QPointer>

LoginPageController::LoginPageController(QObject *parent)
    : LoginPageController(AppServices::current(), parent)
{ }

LoginPageController::LoginPageController(const AppServices &services, QObject *parent)
    : AuthFormController(services, parent)
{ }

void LoginPageController::setEmail(const QString &email)
{
    if (m_email == email)
        return;
    m_email = email;
    emit emailChanged();
}

void LoginPageController::setPassword(const QString &password)
{
    if (m_password == password)
        return;
    m_password = password;
    emit passwordChanged();
}

bool LoginPageController::validate()
{
    const bool emailValid
        = validateField(m_emailError, FieldValidation::Email, m_email, QStringLiteral("Inserisci un'email valida"));
    const bool passwordValid = validateField(
        m_passwordError, FieldValidation::Required, m_password, QStringLiteral("Inserisci una password valida"));
    return emailValid && passwordValid;
}

QString LoginPageController::unsentCodeNotice(const FailureInfo &resendFailure)
{
    // Refused because a code went out within the last minute: that one still works.
    if (resendFailure.isAuthError && resendFailure.code == QLatin1String("over_email_send_rate_limit"))
        return QStringLiteral("Devi prima confermare la tua email. Il codice che ti abbiamo inviato poco fa è ancora "
                              "valido: usa quello.");
    return QStringLiteral("Devi prima confermare la tua email. Non è stato possibile inviarti un nuovo codice: usa "
                          "l'ultimo che hai ricevuto o riprova più tardi.");
}

void LoginPageController::login()
{
    runLogin();
}

QCoro::Task<> LoginPageController::runLogin()
{
    if (busy() || !validate())
        co_return;
    // The address goes out as typed: validation only ignored the surrounding spaces.
    const QString email = m_email;
    const QString password = m_password;
    // The services outlive every screen; the controller itself may be gone after a wait.
    const AppServices services = this->services();
    QPointer<LoginPageController> self(this);
    setBusy(true);

    std::exception_ptr failure;
    try {
        SupaBase supaBase = supaBaseOver(services.backend);
        co_await supaBase.signInWithEmailPassword(email, password);
        // The user's own colours apply at once. Reloading never fails.
        if (services.theme)
            co_await services.theme->reload();
        // Success: the session gate replaces this page on the auth event; it stays busy.
        closeRouteOverScreens(*services.navigator);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }

    const FailureInfo info = failureInfoOf(failure);
    if (info.isAuthError && info.code == QLatin1String("email_not_confirmed")) {
        QString notice = QStringLiteral("Devi prima confermare la tua email. Ti abbiamo inviato un nuovo codice.");
        try {
            SupaBase supaBase = supaBaseOver(services.backend);
            co_await supaBase.sendEmailConfirmation(email);
        } catch (...) {
            // The user still reaches the confirmation screen, told what became of the mail;
            // the next sign-in asks again.
            const std::exception_ptr resendFailure = std::current_exception();
            logFailure("Invio email di conferma non riuscito", resendFailure);
            notice = unsentCodeNotice(failureInfoOf(resendFailure));
        }
        if (!self)
            co_return;
        setBusy(false);
        services.notices->show(notice);
        services.navigator->presentDialog(QStringLiteral("EmailConfirmation"), {{QStringLiteral("email"), email}});
        co_return;
    }
    if (!self)
        co_return;
    setBusy(false);
    services.notices->show(error_messages::authErrorMessage(info));
}
