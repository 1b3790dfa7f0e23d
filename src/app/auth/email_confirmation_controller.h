#pragma once

#include "app/auth/auth_form_controller.h"

#include <QCoroTask>

// The confirmation screen: checks the one-time code mailed after sign-up, which also signs
// the user in, makes sure the preferences row exists and closes the screen.
class EmailConfirmationController : public AuthFormController
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY fieldsChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY fieldsChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY errorsChanged)
    Q_PROPERTY(QString codeError READ codeError NOTIFY errorsChanged)

public:
    explicit EmailConfirmationController(QObject *parent = nullptr);
    EmailConfirmationController(const AppServices &services, QObject *parent);

    QString email() const { return m_email; }
    void setEmail(const QString &value) { setField(m_email, m_emailError, value); }
    QString code() const { return m_code; }
    void setCode(const QString &value) { setField(m_code, m_codeError, value); }
    QString emailError() const { return m_emailError; }
    QString codeError() const { return m_codeError; }

    // "Verifica codice e conferma email" and Enter in either field; nothing while busy.
    Q_INVOKABLE void verify();
    // The same action as a task that completes with it, for a caller that awaits it.
    QCoro::Task<> runVerify();

private:
    bool validate();

    QString m_email;
    QString m_code;
    QString m_emailError;
    QString m_codeError;
};
