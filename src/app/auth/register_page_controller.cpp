#include "app/auth/register_page_controller.h"

#include "app/auth/field_validation.h"
#include "app/shell/navigator.h"
#include "app/shell/notices.h"
#include "backend/client/backend_exceptions.h"
#include "backend/supabase/supa_base.h"
#include "core/errors/error_messages.h"
#include "core/generator/password_strength.h"
#include "core/generator/string_validators.h"

#include <QPointer>

RegisterPageController::RegisterPageController(QObject *parent)
    : RegisterPageController(AppServices::current(), parent)
{ }

RegisterPageController::RegisterPageController(const AppServices &services, QObject *parent)
    : AuthFormController(services, parent)
{ }

void RegisterPageController::setField(QString &field, const QString &value)
{
    if (field == value)
        return;
    field = value;
    emit fieldsChanged();
}

bool RegisterPageController::hasLower() const
{
    return StringValidators::includesLower(m_password);
}

bool RegisterPageController::hasUpper() const
{
    return StringValidators::includesUpper(m_password);
}

bool RegisterPageController::hasNumber() const
{
    return StringValidators::includesNum(m_password);
}

bool RegisterPageController::hasSymbol() const
{
    return StringValidators::includesSym(m_password);
}

bool RegisterPageController::passwordsMatch() const
{
    return !m_password.isEmpty() && m_password == m_confirmation;
}

bool RegisterPageController::strongEnough() const
{
    return isStrongEnough(isStrong(m_password));
}

bool RegisterPageController::validate()
{
    const QString passwordMessage = QStringLiteral("Inserisci una password valida");
    // Every field shows its message, not only the first invalid one.
    bool valid
        = validateField(m_emailError, FieldValidation::Email, m_email, QStringLiteral("Inserisci un'email valida"));
    valid = validateField(m_usernameError, FieldValidation::Required, m_username,
                QStringLiteral("Inserisci un nome utente valido"))
        && valid;
    valid = validateField(m_passwordError, FieldValidation::Required, m_password, passwordMessage) && valid;
    valid = validateField(m_confirmationError, FieldValidation::Required, m_confirmation, passwordMessage) && valid;
    return valid;
}

void RegisterPageController::registerAccount()
{
    runRegister();
}

QCoro::Task<> RegisterPageController::runRegister()
{
    if (busy() || !validate())
        co_return;
    // A refused match or strength says nothing more: the requirement lines already show it.
    if (!passwordsMatch() || !strongEnough())
        co_return;
    const QString email = m_email;
    const QString password = m_password;
    const QString username = m_username;
    const AppServices services = this->services();
    QPointer<RegisterPageController> self(this);
    setBusy(true);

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
        services.notices->show(error_messages::registerErrorMessage(failureInfoOf(failure)));
        co_return;
    }
    services.notices->show(
        QStringLiteral("Controlla la tua casella di posta elettronica per verificare il tuo account"), 4000);
    // A page that went meanwhile (the user switched to sign-in, or a session replaced the
    // screens) opens nothing over whatever shows now.
    if (!self)
        co_return;
    setBusy(false);
    services.navigator->presentDialog(QStringLiteral("EmailConfirmation"), {{QStringLiteral("email"), email}});
}
