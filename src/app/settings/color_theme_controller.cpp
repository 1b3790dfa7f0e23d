/*
 * Previews a theme on the running application, then either stores it or puts back the one in force
 * when the page opened. The preview goes straight to the theme notifier, while this class keeps
 * the chosen accent and the opening theme. confirm() starts a coroutine that saves the theme,
 * clears the first-use flag if set, and leaves the page; m_saving blocks back() and a second
 * confirm() meanwhile.
 */
#include "app/settings/color_theme_controller.h"

#include "app/shell/failure_log.h"
#include "app/shell/navigator.h"
#include "app/shell/notices.h"
#include "app/state/salt_notifier.h"
#include "app/state/theme_notifier.h"
#include "backend/supabase/supa_base.h"
#include "core/async/next_emission.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

ColorThemeController::ColorThemeController(QObject *parent)
    : ColorThemeController(AppServices::current(), parent)
{ }

ColorThemeController::ColorThemeController(const AppServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_chosenAccent(services.theme->accentName())
    , m_openingAccent(services.theme->accentName())
    , m_openingDark(services.theme->darkMode())
{ }

ColorThemeController::~ColorThemeController() = default;

void ColorThemeController::setFromSettings(bool on)
{
    if (m_fromSettings == on)
        return;
    m_fromSettings = on;
    emit fromSettingsChanged();
}

void ColorThemeController::setSaving(bool on)
{
    m_saving = on;
    emit savingChanged();
}

void ColorThemeController::setPrimaryColor(const QString &accentName, bool dark)
{
    // Only the accent is kept here; the brightness lives in the theme notifier, where runConfirm()
    // reads it back.
    m_chosenAccent = accentName;
    emit chosenAccentChanged();
    m_services.theme->apply(accentName, dark);
}

void ColorThemeController::back()
{
    if (m_saving)
        return;
    m_services.theme->apply(m_openingAccent, m_openingDark);
    m_services.navigator->pop();
}

void ColorThemeController::confirm()
{
    if (!m_saving)
        (void)runConfirm();
}

QCoro::Task<void> ColorThemeController::settled()
{
    if (m_saving)
        co_await nextEmission(this, &ColorThemeController::confirmSettled);
}

QCoro::Task<void> ColorThemeController::runConfirm()
{
    QPointer<ColorThemeController> self(this);
    // Copied before the first wait, as the page may be destroyed meanwhile and its members with
    // it.
    const AppServices services = m_services;
    const bool fromSettings = m_fromSettings;
    setSaving(true);
    SupaBase supaBase(*services.backend);
    try {
        co_await services.theme->save(m_chosenAccent, services.theme->darkMode());
    } catch (const std::exception &error) {
        // A failed save returns before the flag is touched, so first use stays open; the notice
        // appears only if the page still exists.
        if (self) {
            setSaving(false);
            services.notices->show(
                QStringLiteral("Aggiornamento del tema non riuscito: ") + QString::fromUtf8(error.what()));
            emit confirmSettled();
        }
        co_return;
    }
    try {
        const QJsonArray rows = co_await supaBase.getFirstTime();
        if (!rows.isEmpty() && rows.first().toObject().value(QStringLiteral("first")).toBool())
            co_await supaBase.updateFirstTime();
    } catch (const std::exception &error) {
        // Only logged: the theme is already stored, so the success path goes on.
        logFailure("Aggiornamento del flag \"primo accesso\" non riuscito", error);
    }
    if (!self)
        co_return;
    setSaving(false);
    services.notices->show(QStringLiteral("Tema aggiornato con successo"));
    if (fromSettings)
        services.navigator->pop();
    else
        (void)services.salt->reload();
    emit confirmSettled();
}
