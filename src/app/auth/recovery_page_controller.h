#pragma once

#include "app/auth/auth_form_controller.h"
#include "app/auth/password_requirements.h"

#include <QCoroTask>

// The recovery page: the mailed one-time code and a new account password. The code signs
// the user in, the password is changed, the page closes and the session gate goes on to
// the unlock screen. The master password and the vault are not touched.
class RecoveryPageController : public AuthFormController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY fieldsChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY fieldsChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY fieldsChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY errorsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY errorsChanged)
    Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY errorsChanged)
    Q_PROPERTY(QString codeError READ codeError NOTIFY errorsChanged)
    Q_PROPERTY(PasswordRequirements *requirements READ requirements CONSTANT)

public:
    explicit RecoveryPageController(QObject *parent = nullptr);
    RecoveryPageController(const AppServices &services, QObject *parent);

    QString email() const { return m_email; }
    void setEmail(const QString &value) { setField(m_email, m_emailError, value); }
    QString password() const { return m_password; }
    void setPassword(const QString &value) { setField(m_password, m_passwordError, value); }
    QString confirmation() const { return m_confirmation; }
    void setConfirmation(const QString &value) { setField(m_confirmation, m_confirmationError, value); }
    QString code() const { return m_code; }
    void setCode(const QString &value) { setField(m_code, m_codeError, value); }
    QString emailError() const { return m_emailError; }
    QString passwordError() const { return m_passwordError; }
    QString confirmationError() const { return m_confirmationError; }
    QString codeError() const { return m_codeError; }
    PasswordRequirements *requirements() { return &m_requirements; }

    // "Verifica codice" and Enter in any field; does nothing while busy.
    Q_INVOKABLE void verify();
    QCoro::Task<> runVerify();

signals:
    void fieldsChanged();

private:
    void setField(QString &field, QString &error, const QString &value);
    bool validate();

    QString m_email;
    QString m_password;
    QString m_confirmation;
    QString m_code;
    QString m_emailError;
    QString m_passwordError;
    QString m_confirmationError;
    QString m_codeError;
    PasswordRequirements m_requirements;
};
