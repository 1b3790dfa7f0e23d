#pragma once

#include "app/auth/new_password_form_controller.h"

#include <QCoroTask>

// The recovery page: the mailed one-time code and a new account password. The code signs
// the user in, the password is changed, the page closes and the session gate goes on to
// the unlock screen. The master password and the vault are not touched.
class RecoveryPageController : public NewPasswordFormController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY fieldsChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY fieldsChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY errorsChanged)
    Q_PROPERTY(QString codeError READ codeError NOTIFY errorsChanged)

public:
    explicit RecoveryPageController(QObject *parent = nullptr);
    RecoveryPageController(const AppServices &services, QObject *parent);

    QString email() const { return m_email; }
    void setEmail(const QString &value) { setField(m_email, m_emailError, value); }
    QString code() const { return m_code; }
    void setCode(const QString &value) { setField(m_code, m_codeError, value); }
    QString emailError() const { return m_emailError; }
    QString codeError() const { return m_codeError; }

    // "Verifica codice" and Enter in any field; does nothing while busy.
    Q_INVOKABLE void verify();
    QCoro::Task<> runVerify();

private:
    bool validate();

    QString m_email;
    QString m_code;
    QString m_emailError;
    QString m_codeError;
};
