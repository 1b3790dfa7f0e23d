#pragma once

#include "app/auth/auth_form_controller.h"
#include "app/auth/password_requirements.h"

#include <QCoroTask>
#include <QSet>

// The registration page: four fields, the live password requirements, and the sign-up
// that leads to the confirmation screen.
class RegisterPageController : public AuthFormController
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY fieldsChanged)
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY fieldsChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY fieldsChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY errorsChanged)
    Q_PROPERTY(QString usernameError READ usernameError NOTIFY errorsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY errorsChanged)
    Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY errorsChanged)

    // The live requirement lines, shown only while the password is not empty.
    Q_PROPERTY(PasswordRequirements *requirements READ requirements CONSTANT)

public:
    explicit RegisterPageController(QObject *parent = nullptr);
    RegisterPageController(const AppServices &services, QObject *parent);

    QString email() const { return m_email; }
    void setEmail(const QString &value) { setField(m_email, m_emailError, value); }
    QString username() const { return m_username; }
    void setUsername(const QString &value) { setField(m_username, m_usernameError, value); }
    QString password() const { return m_password; }
    void setPassword(const QString &value) { setField(m_password, m_passwordError, value); }
    QString confirmation() const { return m_confirmation; }
    void setConfirmation(const QString &value) { setField(m_confirmation, m_confirmationError, value); }
    QString emailError() const { return m_emailError; }
    QString usernameError() const { return m_usernameError; }
    QString passwordError() const { return m_passwordError; }
    QString confirmationError() const { return m_confirmationError; }

    PasswordRequirements *requirements() { return &m_requirements; }

    // "Crea utente" and Enter in any field; does nothing while busy.
    Q_INVOKABLE void registerAccount();
    // The same action as a task that completes with it, for a caller that awaits it.
    QCoro::Task<> runRegister();

signals:
    void fieldsChanged();

private:
    // Sets a field; an edit clears the message the last attempt left under it.
    void setField(QString &field, QString &error, const QString &value);
    bool validate();
    // Marks the password or confirmation field that blocks the sign-up; true when none does.
    bool passwordsAccepted();
    // A code went to this address from this page and it may still be waiting for it.
    bool awaitsConfirmation(const QString &email) const;

    QString m_email;
    QString m_username;
    QString m_password;
    QString m_confirmation;
    QString m_emailError;
    QString m_usernameError;
    QString m_passwordError;
    QString m_confirmationError;
    PasswordRequirements m_requirements;
    // The addresses this page signed up, as the server compares them.
    QSet<QString> m_signedUp;
};
