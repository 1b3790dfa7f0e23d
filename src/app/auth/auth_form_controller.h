#pragma once

#include "app/shell/app_services.h"

#include <QObject>
#include <QQmlEngine>

#include <exception>

class Navigator;
class SupaBase;

// What the sign-in, registration, confirmation and reset screens share: the services they
// work with and the busy flag that disables their main action while its backend call runs.
// A screen's controller lives exactly as long as its QML page (or dialog), so a QPointer to
// it taken before a wait says afterwards whether the screen is still shown.
class AuthFormController : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    bool busy() const { return m_busy; }

signals:
    void busyChanged();
    // A field's text changed.
    void fieldsChanged();
    // A field's validation message changed.
    void errorsChanged();

protected:
    AuthFormController(const AppServices &services, QObject *parent);

    void setBusy(bool busy);
    const AppServices &services() const { return m_services; }

    // Sets a field; an edit clears the message the last attempt left under it.
    void setField(QString &field, QString &error, const QString &value);
    // Sets `error` to the field's message; true when the field is valid.
    bool validateField(QString &error, int kind, const QString &text, const QString &emptyMessage);
    // The e-mail address and the mailed one-time code of the confirmation and recovery
    // screens, each with its message; true when both are valid.
    bool validateEmailAndCode(const QString &email, QString &emailError, const QString &code, QString &codeError);

    // After a sign-in: a signed-out page pushed over the screens (adding an account, signing
    // in again after a refused switch) closes with what was opened over it, and the screen
    // under it follows the new session as after a switch. The session gate's own signed-out
    // screens are replaced by the gate itself.
    static void closeRouteOverScreens(Navigator &navigator);

    // SupaBase over the backend this screen was given. Without one (a process that only
    // draws pages) it throws, and the screen reports a connection problem.
    static SupaBase supaBaseOver(BackendClient *backend);

private:
    AppServices m_services;
    bool m_busy = false;
};
