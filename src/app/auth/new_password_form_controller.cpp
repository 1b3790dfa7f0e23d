/*
 * Keeps the requirement lines in step with the two password fields and writes the messages shown
 * under them.
 */
#include "app/auth/new_password_form_controller.h"

#include "app/auth/field_validation.h"
#include "core/config/build_config.h"

NewPasswordFormController::NewPasswordFormController(const AppServices &services, QObject *parent)
    : AuthFormController(services, parent)
    , m_breachRangeBase(BuildConfig::instance().pwnedRangeUrl)
{
    // The requirement lines follow every edit, before anything else hears of it.
    connect(this, &AuthFormController::fieldsChanged, this,
        [this] { m_requirements.setTexts(m_password, m_confirmation); });
}

bool NewPasswordFormController::validatePasswordFields(const QString &emptyMessage)
{
    bool valid = validateField(m_passwordError, FieldValidation::Required, m_password, emptyMessage);
    // The call stands before `&& valid` so that the confirmation is checked, and its message set,
    // even when the password has already failed.
    valid = validateField(m_confirmationError, FieldValidation::Required, m_confirmation, emptyMessage) && valid;
    return valid;
}

void NewPasswordFormController::refuseBreached(const NewPasswordBreachCheck &check)
{
    // Frees the form for another try. The message is written directly, since it comes from the
    // finished lookup, and the next password edit clears it.
    setBusy(false);
    m_passwordError = check.refusal();
    emit errorsChanged();
}
