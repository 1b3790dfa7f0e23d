/*
 * Holds the state changes the account forms build on. The setters compare first, then store and
 * emit, so QML bindings re-evaluate only on a real change. Validation writes its message into an
 * error string owned by the derived class, and setField clears that same string on the next edit.
 * The static helpers touch no member, so a coroutine can call them after its controller is gone.
 */
#include "app/auth/auth_form_controller.h"

#include "app/auth/field_validation.h"
#include "app/shell/navigator.h"
#include "backend/client/backend_exceptions.h"
#include "backend/supabase/supa_base.h"
#include "core/errors/failure_info.h"
#include "core/logging/log_categories.h"

AuthFormController::AuthFormController(const AppServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{ }

void AuthFormController::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void AuthFormController::setField(QString &field, QString &error, const QString &value)
{
    if (field == value)
        return;
    field = value;
    emit fieldsChanged();
    if (!error.isEmpty()) {
        error.clear();
        emit errorsChanged();
    }
}

bool AuthFormController::validateEmailAndCode(
    const QString &email, QString &emailError, const QString &code, QString &codeError)
{
    // Both checks run before they are combined, so a bad address and an empty code are reported
    // together; joining the calls with && would skip the second.
    const bool emailValid = validateField(emailError, FieldValidation::Email, email, QStringLiteral("Inserisci email"));
    const bool codeValid
        = validateField(codeError, FieldValidation::Required, code, QStringLiteral("Inserisci codice OTP"));
    return emailValid && codeValid;
}

bool AuthFormController::validateField(QString &error, int kind, const QString &text, const QString &emptyMessage)
{
    const QString message = FieldValidation::validate(FieldValidation::Kind(kind), text, emptyMessage);
    if (message != error) {
        error = message;
        emit errorsChanged();
    }
    return message.isEmpty();
}

SupaBase AuthFormController::supaBaseOver(BackendClient *backend)
{
    if (!backend)
        throw BackendException(QStringLiteral("Nessun backend configurato"));
    return SupaBase(*backend);
}

void AuthFormController::closeRouteOverScreens(Navigator &navigator)
{
    const QVector<Navigator::Route> &routes = navigator.routes();
    // Searches from the top and stops above index 0, because the target is the route beneath. With
    // the page at index 2 of 4, popTo gets the id of index 1.
    for (qsizetype i = routes.size() - 1; i > 0; --i) {
        if (routes[i].page == QLatin1String("AuthRouteWithBack")) {
            navigator.popTo(routes[i - 1].id);
            return;
        }
    }
}
