#pragma once

#include "app/auth/auth_form_controller.h"
#include "app/auth/new_password_breach_check.h"
#include "app/auth/password_requirements.h"

// What the screens that choose a new account password share (registration, recovery): the
// password and its confirmation with the live requirement lines, and fields whose message
// goes with their next edit.
class NewPasswordFormController : public AuthFormController
{
    Q_OBJECT
    QML_ANONYMOUS

    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY fieldsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY errorsChanged)
    Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY errorsChanged)
    // The live requirement lines, shown only while the password is not empty.
    Q_PROPERTY(PasswordRequirements *requirements READ requirements CONSTANT)

public:
    QString password() const { return m_password; }
    void setPassword(const QString &value) { setField(m_password, m_passwordError, value); }
    QString confirmation() const { return m_confirmation; }
    void setConfirmation(const QString &value) { setField(m_confirmation, m_confirmationError, value); }
    QString passwordError() const { return m_passwordError; }
    QString confirmationError() const { return m_confirmationError; }
    PasswordRequirements *requirements() { return &m_requirements; }

    // Where the breach lookup goes: the configured range address, or a test's own server.
    void setBreachRangeBase(QString base) { m_breachRangeBase = std::move(base); }

protected:
    NewPasswordFormController(const AppServices &services, QObject *parent);

    // Both password fields are filled; each empty one shows `emptyMessage`.
    bool validatePasswordFields(const QString &emptyMessage);
    const QString &breachRangeBase() const { return m_breachRangeBase; }
    // A breached password: its field says why it is refused.
    void refuseBreached(const NewPasswordBreachCheck &check);

    QString m_passwordError;
    QString m_confirmationError;
    PasswordRequirements m_requirements;

private:
    QString m_breachRangeBase;
    QString m_password;
    QString m_confirmation;
};
