/*
 * Maps the lookup's optional count to one of three outcomes, and words the refusal and the note
 * that the screens show for them.
 */
#include "app/auth/new_password_breach_check.h"

#include "backend/breach/hibp_pwned_passwords_service.h"

#include <QNetworkAccessManager>

using namespace std::chrono_literals;

QString NewPasswordBreachCheck::refusal() const
{
    if (outcome != Breached)
        return {};
    // Italian needs its own singular sentence, so a count of 1 can't go through the %1 text.
    if (count == 1)
        return QStringLiteral("Questa password compare in una violazione nota di altri servizi: scegline un'altra.");
    return QStringLiteral("Questa password compare in %1 violazioni note di altri servizi: scegline un'altra.")
        .arg(count);
}

QCoro::Task<NewPasswordBreachCheck> checkNewPasswordBreach(QString password, QString rangeBase)
{
    // The client and the service live in the coroutine frame, so they outlast the wait below. The
    // parameters are taken by value for the same reason.
    QNetworkAccessManager client;
    HibpPwnedPasswordsService service(client, std::move(rangeBase), 5s);
    const std::optional<qint64> count = co_await service.breachCountFor(std::move(password));
    // An empty optional means no answer, which differs from a count of 0; it must be tested before
    // the count is dereferenced.
    if (!count)
        co_return NewPasswordBreachCheck {NewPasswordBreachCheck::Unchecked, 0};
    co_return NewPasswordBreachCheck {
        *count > 0 ? NewPasswordBreachCheck::Breached : NewPasswordBreachCheck::Clear, *count};
}

QString uncheckedBreachNote()
{
    return QStringLiteral("Non è stato possibile verificare se la password compare in violazioni note: il servizio "
                          "di controllo non risponde.");
}
