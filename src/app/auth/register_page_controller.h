#pragma once

#include "app/auth/new_password_form_controller.h"

#include <QCoroTask>
#include <QSet>

// The registration page: four fields, the live password requirements, and the sign-up
// that leads to the confirmation screen.
class RegisterPageController : public NewPasswordFormController
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY fieldsChanged)
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY fieldsChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY errorsChanged)
    Q_PROPERTY(QString usernameError READ usernameError NOTIFY errorsChanged)

public:
    explicit RegisterPageController(QObject *parent = nullptr);
    RegisterPageController(const AppServices &services, QObject *parent);

    QString email() const { return m_email; }
    void setEmail(const QString &value) { setField(m_email, m_emailError, value); }
    QString username() const { return m_username; }
    void setUsername(const QString &value) { setField(m_username, m_usernameError, value); }
    QString emailError() const { return m_emailError; }
    QString usernameError() const { return m_usernameError; }

    // "Crea utente" and Enter in any field; does nothing while busy.
    Q_INVOKABLE void registerAccount();
    // The same action as a task that completes with it, for a caller that awaits it.
    QCoro::Task<> runRegister();

private:
    bool validate();
    // Marks the password or confirmation field that blocks the sign-up; true when none does.
    bool passwordsAccepted();
    // A code went to this address from this page and it may still be waiting for it.
    bool awaitsConfirmation(const QString &email) const;

    QString m_email;
    QString m_username;
    QString m_emailError;
    QString m_usernameError;
    // The addresses this page signed up, as the server compares them.
    QSet<QString> m_signedUp;
};
