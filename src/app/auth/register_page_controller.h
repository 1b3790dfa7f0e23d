#pragma once

#include "app/auth/auth_form_controller.h"

#include <QCoroTask>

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
    Q_PROPERTY(bool showRequirements READ showRequirements NOTIFY fieldsChanged)
    Q_PROPERTY(bool hasLower READ hasLower NOTIFY fieldsChanged)
    Q_PROPERTY(bool hasUpper READ hasUpper NOTIFY fieldsChanged)
    Q_PROPERTY(bool hasNumber READ hasNumber NOTIFY fieldsChanged)
    Q_PROPERTY(bool hasSymbol READ hasSymbol NOTIFY fieldsChanged)
    Q_PROPERTY(bool passwordsMatch READ passwordsMatch NOTIFY fieldsChanged)
    Q_PROPERTY(bool strongEnough READ strongEnough NOTIFY fieldsChanged)

public:
    explicit RegisterPageController(QObject *parent = nullptr);
    RegisterPageController(const AppServices &services, QObject *parent);

    QString email() const { return m_email; }
    void setEmail(const QString &value) { setField(m_email, value); }
    QString username() const { return m_username; }
    void setUsername(const QString &value) { setField(m_username, value); }
    QString password() const { return m_password; }
    void setPassword(const QString &value) { setField(m_password, value); }
    QString confirmation() const { return m_confirmation; }
    void setConfirmation(const QString &value) { setField(m_confirmation, value); }
    QString emailError() const { return m_emailError; }
    QString usernameError() const { return m_usernameError; }
    QString passwordError() const { return m_passwordError; }
    QString confirmationError() const { return m_confirmationError; }

    bool showRequirements() const { return !m_password.isEmpty(); }
    bool hasLower() const;
    bool hasUpper() const;
    bool hasNumber() const;
    bool hasSymbol() const;
    bool passwordsMatch() const;
    bool strongEnough() const;

    // "Crea utente" and Enter in any field; does nothing while busy.
    Q_INVOKABLE void registerAccount();
    // The same action as a task that completes with it, for a caller that awaits it.
    QCoro::Task<> runRegister();

signals:
    void fieldsChanged();

private:
    void setField(QString &field, const QString &value);
    bool validate();

    QString m_email;
    QString m_username;
    QString m_password;
    QString m_confirmation;
    QString m_emailError;
    QString m_usernameError;
    QString m_passwordError;
    QString m_confirmationError;
};
