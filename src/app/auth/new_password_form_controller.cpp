/*
 * Keeps the password pair, its requirement lines and the field messages in step for the
 * controllers derived from it.
 */
#include "app/auth/new_password_form_controller.h"

#include "app/auth/field_validation.h"

NewPasswordFormController::NewPasswordFormController(const AppServices &services, QObject *parent)
    : AuthFormController(services, parent)
{ }

void NewPasswordFormController::setField(QString &field, QString &error, const QString &value)
{
    if (field == value)
        return;
    field = value;
    // Runs after the assignment because field may refer to either password member. For an edit to
    // another field the texts are unchanged and setTexts returns early.
    m_requirements.setTexts(m_password, m_confirmation);
    emit fieldsChanged();
    if (!error.isEmpty()) {
        error.clear();
        emit errorsChanged();
    }
}

bool NewPasswordFormController::validatePasswordFields(const QString &emptyMessage)
{
    bool valid = validateField(m_passwordError, FieldValidation::Required, m_password, emptyMessage);
    // validateField stands left of && so the confirmation is checked even when the password
    // already failed.
    valid = validateField(m_confirmationError, FieldValidation::Required, m_confirmation, emptyMessage) && valid;
    return valid;
}
