#pragma once

#include "app/auth/auth_form_controller.h"

#include <QCoroTask>
#include <QPointer>

class LoginPageController;

// The reset dialog opened from the sign-in page: asks the backend for a password-reset
// code and closes itself.
class ResetPasswordDialogController : public AuthFormController
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("app/auth/login_page_controller.h")

    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY errorsChanged)
    // The sign-in page the dialog was opened from, for the recovery screen to open over
    // while that page is still shown.
    Q_PROPERTY(LoginPageController *loginPage READ loginPage WRITE setLoginPage NOTIFY loginPageChanged)

public:
    explicit ResetPasswordDialogController(QObject *parent = nullptr);
    ResetPasswordDialogController(const AppServices &services, QObject *parent);

    QString email() const { return m_email; }
    void setEmail(const QString &value);
    QString emailError() const { return m_emailError; }
    LoginPageController *loginPage() const { return m_loginPage; }
    void setLoginPage(LoginPageController *page);

    // "Invia" and Enter in the field; does nothing while sending.
    Q_INVOKABLE void send();
    // The same action as a task that completes with it, for a caller that awaits it.
    QCoro::Task<> runSend();

signals:
    void emailChanged();
    void loginPageChanged();
    // Sent: the dialog closes.
    void closeRequested();

private:
    QString m_email;
    QString m_emailError;
    QPointer<LoginPageController> m_loginPage;
};
