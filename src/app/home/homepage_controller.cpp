#include "app/home/homepage_controller.h"

#include "app/shell/navigator.h"
#include "app/state/breach_check_cache.h"
#include "app/state/icon_preferences_notifier.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "app/vault/category_glyph.h"
#include "app/vault/entry_variant.h"
#include "app/vault/password_list_model.h"
#include "backend/supabase/record_streams.h"
#include "backend/supabase/supa_base.h"
#include "core/config/build_config.h"
#include "core/crypto/crypto_exceptions.h"
#include "core/health/health_score.h"
#include "core/health/security_health_report.h"
#include "core/vault/category_icon.h"
#include "core/vault/decrypt_passwords.h"
#include "core/vault/vault_view.h"

namespace {

// The standard palette's shades the dashboard's issue rows use.
constexpr QRgb kRed700 = 0xFFD32F2F;
constexpr QRgb kGreen600 = 0xFF43A047;

QVariantMap tile(const QString &label, qsizetype count, const QString &icon, const QString &category)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("count"), int(count)}, {QStringLiteral("icon"), icon},
        {QStringLiteral("category"), category}};
}

} // namespace

HomepageController::HomepageController(QObject *parent)
    : HomepageController(AppServices::current(), parent)
{ }

HomepageController::HomepageController(const AppServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_stream(SupaBase(*services.backend).watchPasswords())
    , m_latestModel(new PasswordListModel(this))
{
    followIconPreference();
    connect(
        m_services.iconPreferences, &IconPreferencesNotifier::changed, this, &HomepageController::followIconPreference);
    connect(m_stream.get(), &PasswordsStream::passwordsChanged, this, [this](const QList<Passwords> &rows) {
        m_delivered = true;
        m_rows = rows;
        m_streamError.reset();
        refresh();
    });
    connect(m_stream.get(), &PasswordsStream::error, this, [this](const QString &text) {
        m_delivered = true;
        m_streamError = text;
        refresh();
    });
    connect(m_services.masterPassword, &MasterPasswordNotifier::changed, this, &HomepageController::refresh);
    connect(m_services.salt, &SaltNotifier::changed, this, &HomepageController::refresh);
    connect(m_services.breaches, &BreachCheckCache::changed, this, &HomepageController::refresh);
}

HomepageController::~HomepageController() = default;

void HomepageController::refresh()
{
    m_wrongPassword = false;
    m_errorText.clear();
    const std::optional<QString> &master = m_services.masterPassword->masterPassword();
    const std::optional<QByteArray> &salt = m_services.salt->salt();
    if (!m_delivered || !master || !salt) {
        // Locked: the session gate shows the unlock screen in place of the dashboard. The
        // copies go first, so the cache is the last holder of each text and overwrites it.
        m_state = Loading;
        m_latestModel->setEntries({});
        m_latest.clear();
        m_tiles.clear();
        m_decrypted.clear();
        m_cache.wipe();
        emit changed();
        return;
    }
    if (m_streamError) {
        m_state = Failed;
        m_errorText = *m_streamError;
        emit changed();
        return;
    }
    try {
        // Let go of the last list first: the cache then updates its own in place.
        m_decrypted = {};
        m_decrypted = m_cache.decrypt(m_rows, *master, *salt);
    } catch (const WrongMasterPasswordException &) {
        m_state = Unreadable;
        m_wrongPassword = true;
        emit changed();
        return;
    } catch (const std::exception &error) {
        m_state = Unreadable;
        m_errorText = QString::fromUtf8(error.what());
        emit changed();
        return;
    }

    QList<Passwords> newestFirst = m_decrypted;
    vault_view::sortPasswords(newestFirst, false, QStringLiteral("Data"));
    m_latest = newestFirst.mid(0, latestShown);
    m_latestModel->setEntries(m_latest);

    m_tiles = {tile(QStringLiteral("Password salvate"), newestFirst.size(), QStringLiteral("vpn_key"), {})};
    for (const QString &category : vault_view::passwordCategories(newestFirst)) {
        const qsizetype count = std::count_if(newestFirst.cbegin(), newestFirst.cend(),
            [&category](const Passwords &entry) { return entry.category == category; });
        m_tiles.append(tile(category, count, categoryGlyph(category), category));
    }

    const SecurityHealthReport report = buildSecurityHealthReport(newestFirst);
    m_score = vaultHealthScore(report, m_services.breaches->results());
    m_weakCount = int(report.weakPasswords.size());
    m_reusedCount = int(report.reusedCount());
    m_oldCount = int(report.oldPasswords.size());
    m_state = Ready;
    emit changed();
}

QString HomepageController::bandLabel() const
{
    return healthBand(m_score).label;
}

QColor HomepageController::bandColor() const
{
    return QColor::fromRgba(healthBand(m_score).color);
}

bool HomepageController::breachesKnown() const
{
    return m_services.breaches->hasResults();
}

int HomepageController::breachedCount() const
{
    const auto &results = m_services.breaches->results();
    if (!results)
        return 0;
    return int(std::count_if(
        results->cbegin(), results->cend(), [](const BreachCheckOutcome &outcome) { return outcome.isBreached(); }));
}

QString HomepageController::compromisedValue() const
{
    return breachesKnown() ? QString::number(breachedCount()) : QStringLiteral("Verifica");
}

QColor HomepageController::compromisedColor() const
{
    return QColor::fromRgba(breachedCount() > 0 ? kRed700 : kGreen600);
}

void HomepageController::followIconPreference()
{
    // No address at all while the preference is off: no site icon is ever requested.
    m_latestModel->setSiteIconService(
        m_services.iconPreferences->showRealIcons() ? BuildConfig::instance().faviconUrl : QString());
}

void HomepageController::openTile(int index)
{
    if (index < 0 || index >= m_tiles.size())
        return;
    QVariantMap properties;
    const QString category = m_tiles.at(index).toMap().value(QStringLiteral("category")).toString();
    if (!category.isEmpty())
        properties.insert(QStringLiteral("category"), category);
    m_services.navigator->replaceAll(QStringLiteral("PasswordList"), properties, Navigator::SlideRight);
}

void HomepageController::openEntry(int index)
{
    if (index < 0 || index >= m_latest.size())
        return;
    m_services.navigator->presentDialog(
        QStringLiteral("PasswordDetails"), {{QStringLiteral("entry"), entryToVariant(m_latest.at(index))}});
}
