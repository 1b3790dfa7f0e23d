#include "app/auth/register_page_controller.h"

#include "app/auth/field_validation.h"
#include "app/shell/navigator.h"
#include "app/shell/notices.h"
#include "backend/client/backend_exceptions.h"
#include "backend/supabase/supa_base.h"
#include "core/errors/error_messages.h"
#include "core/errors/failure_info.h"

#include <QPointer>

RegisterPageController::RegisterPageController(QObject *parent)
    : RegisterPageController(AppServices::current(), parent)
{ }

RegisterPageController::RegisterPageController(const AppServices &services, QObject *parent)
    : NewPasswordFormController(services, parent)
{ }

bool RegisterPageController::validate()
{
    const QString passwordMessage = QStringLiteral("Inserisci una password valida");
    // Every field shows its message, not only the first invalid one.
    bool valid
        = validateField(m_emailError, FieldValidation::Email, m_email, QStringLiteral("Inserisci un'email valida"));
    valid = validateField(m_usernameError, FieldValidation::Required, m_username,
                QStringLiteral("Inserisci un nome utente valido"))
        && valid;
    valid = validatePasswordFields(passwordMessage) && valid;
    return valid;
}

bool RegisterPageController::passwordsAccepted()
{
    m_passwordError = m_requirements.passwordProblem();
    m_confirmationError = m_requirements.confirmationProblem();
    emit errorsChanged();
    return m_passwordError.isEmpty() && m_confirmationError.isEmpty();
}

bool RegisterPageController::awaitsConfirmation(const QString &email) const
{
    return m_signedUp.contains(email.trimmed().toLower());
}

void RegisterPageController::registerAccount()
{
    runRegister();
}

QCoro::Task<> RegisterPageController::runRegister()
{
    if (busy() || !validate() || !passwordsAccepted())
        co_return;
    const QString email = m_email;
    const QString password = this->password();
    const QString username = m_username;
    const AppServices services = this->services();
    const QString rangeBase = breachRangeBase();
    QPointer<RegisterPageController> self(this);
    setBusy(true);

    // As the sign-up itself, the look-up goes on when the page goes meanwhile.
    const NewPasswordBreachCheck breach = co_await checkNewPasswordBreach(password, rangeBase);
    if (breach.outcome == NewPasswordBreachCheck::Breached) {
        if (self)
            refuseBreached(breach);
        co_return;
    }

    std::exception_ptr failure;
    try {
        SupaBase supaBase = supaBaseOver(services.backend);
        co_await supaBase.signUpNewUser(email, password, username);
    } catch (...) {
        failure = std::current_exception();
    }

    if (failure) {
        if (!self)
            co_return;
        setBusy(false);
        const FailureInfo info = failureInfoOf(failure);
        // The server sends one code a minute to an address: a second sign-up soon after the
        // first (the confirmation sheet closed by mistake) is refused, yet the code already
        // sent still confirms the address. Back to the sheet instead of a dead end.
        if (info.isAuthError && info.code == QLatin1String("over_email_send_rate_limit") && awaitsConfirmation(email)) {
            services.notices->show(QStringLiteral(
                "Il codice che ti abbiamo inviato poco fa è ancora valido: inseriscilo per confermare l'email."));
            services.navigator->presentDialog(QStringLiteral("EmailConfirmation"), {{QStringLiteral("email"), email}});
            co_return;
        }
        services.notices->show(error_messages::registerErrorMessage(info));
        co_return;
    }
    if (self)
        m_signedUp.insert(email.trimmed().toLower());
    const QString sent = QStringLiteral("Controlla la tua casella di posta elettronica per verificare il tuo account");
    if (breach.outcome == NewPasswordBreachCheck::Unchecked)
        services.notices->show(sent + QStringLiteral(". ") + uncheckedBreachNote(), 8000);
    else
        services.notices->show(sent, 4000);
    // A page that went meanwhile (the user switched to sign-in, or a session replaced the
    // screens) opens nothing over whatever shows now.
    if (!self)
        co_return;
    setBusy(false);
    services.navigator->presentDialog(QStringLiteral("EmailConfirmation"), {{QStringLiteral("email"), email}});
}
