#pragma once

#include "app/auth/auth_form_controller.h"

#include <QCoroTask>

struct FailureInfo;

// The sign-in page: validates e-mail and password, signs in, and sends a user whose
// address is not confirmed yet to the confirmation screen with a fresh code.
class LoginPageController : public AuthFormController
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY errorsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY errorsChanged)

public:
    explicit LoginPageController(QObject *parent = nullptr);
    LoginPageController(const AppServices &services, QObject *parent);

    QString email() const { return m_email; }
    void setEmail(const QString &email);
    QString password() const { return m_password; }
    void setPassword(const QString &password);
    QString emailError() const { return m_emailError; }
    QString passwordError() const { return m_passwordError; }

    // "Accedi" and Enter in either field; does nothing while busy.
    Q_INVOKABLE void login();
    // The same action as a task that completes with it, for a caller that awaits it.
    QCoro::Task<> runLogin();

signals:
    void emailChanged();
    void passwordChanged();

private:
    bool validate();
    // What the sign-in says when the confirmation code could not be sent again.
    static QString unsentCodeNotice(const FailureInfo &resendFailure);

    QString m_email;
    QString m_password;
    QString m_emailError;
    QString m_passwordError;
};
