/*
 * Loads, applies and saves the theme of the signed-in user. Both reload and save end in apply, the
 * one place that changes the two values and emits the signal, so accent and dark flag change
 * together.
 */
#include "app/state/theme_notifier.h"

#include "app/shell/failure_log.h"
#include "backend/client/backend_exceptions.h"
#include "backend/supabase/supa_base.h"

#include <QJsonObject>

namespace {

// The first row's value of `column`, which must be of `type`.
QJsonValue firstRowValue(const QJsonArray &rows, const QString &column, QJsonValue::Type type)
{
    if (rows.isEmpty())
        throw BackendException(QStringLiteral("Nessuna riga delle preferenze"));
    // A missing column gives an Undefined value, which the type check below rejects like a wrong
    // type.
    const QJsonValue value = rows.first().toObject().value(column);
    if (value.type() != type)
        throw BackendException(QStringLiteral("Valore di \"%1\" non valido").arg(column));
    return value;
}

} // namespace

ThemeNotifier::ThemeNotifier(BackendClient &client, QObject *parent)
    : QObject(parent)
    , m_client(client)
{ }

QCoro::Task<void> ThemeNotifier::reload()
{
    if (m_reloading)
        co_return;
    // Set before the first co_await, since another reload can be called while this one is
    // suspended.
    m_reloading = true;
    try {
        SupaBase supa(m_client);
        const QJsonArray colors = co_await supa.getColor();
        const QJsonArray darks = co_await supa.getDarkMode();
        const QString color = firstRowValue(colors, QStringLiteral("color"), QJsonValue::String).toString();
        const bool dark = firstRowValue(darks, QStringLiteral("dark"), QJsonValue::Bool).toBool();
        // Reached only once both values have been read and checked, so a failure in either leaves
        // the pair untouched.
        apply(color, dark);
    } catch (const std::exception &error) {
        logFailure("Tema non caricato", error);
    }
    m_reloading = false;
}

void ThemeNotifier::apply(const QString &accentName, bool dark)
{
    m_accentName = accentName;
    m_darkMode = dark;
    emit changed();
}

QCoro::Task<void> ThemeNotifier::save(QString accentName, bool dark)
{
    SupaBase supa(m_client);
    co_await supa.updateTheme(accentName, dark);
    apply(accentName, dark);
}
