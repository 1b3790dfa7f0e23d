/*
 * Builds the dashboard's data from the entries of a DecryptedVaultFeed. One refresh picks the
 * newest entries, makes the tiles, computes the score and the issue counts, and then emits changed
 * once. Changes of the feed and of the breach results both lead there, while the breach getters
 * read the cache directly. Indices sent back by QML are looked up in m_tiles and m_latest, so
 * these must match what the views were given.
 */
#include "app/home/homepage_controller.h"

#include "app/shell/navigator.h"
#include "app/state/breach_check_cache.h"
#include "app/state/icon_preferences_notifier.h"
#include "app/vault/category_glyph.h"
#include "app/vault/decrypted_vault_feed.h"
#include "app/vault/entry_variant.h"
#include "app/vault/password_list_model.h"
#include "core/config/build_config.h"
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
    , m_feed(std::make_unique<DecryptedVaultFeed>(services))
    , m_latestModel(new PasswordListModel(this))
{
    followIconPreference();
    connect(
        m_services.iconPreferences, &IconPreferencesNotifier::changed, this, &HomepageController::followIconPreference);
    connect(m_feed.get(), &DecryptedVaultFeed::changed, this, &HomepageController::refresh);
    connect(m_services.breaches, &BreachCheckCache::changed, this, &HomepageController::refresh);
}

HomepageController::~HomepageController() = default;

HomepageController::State HomepageController::state() const
{
    // Converted by number: State must keep the same values as the feed's states.
    return State(m_feed->state());
}

bool HomepageController::wrongPassword() const
{
    return m_feed->wrongPassword();
}

QString HomepageController::errorText() const
{
    return m_feed->errorText();
}

const DecryptCache &HomepageController::decryptCache() const
{
    return m_feed->decryptCache();
}

void HomepageController::refresh()
{
    if (m_feed->state() != DecryptedVaultFeed::Ready) {
        // Locked (the session gate shows the unlock screen in place of the dashboard),
        // failed or unreadable: no decrypted copy stays here. On a lock the feed's cache,
        // their last holder once these go, overwrites each text.
        m_latestModel->setEntries({});
        m_latest.clear();
        m_tiles.clear();
        // The score and the issue counts keep their last values here, so a view has to test scored
        // before it shows them.
        m_scored = false;
        emit changed();
        return;
    }

    QList<Passwords> newestFirst = m_feed->entries();
    // The order matters for the next step, which takes the head of the list: of 12 entries the
    // first 5 are kept, of 3 all 3, since mid stops at the end.
    vault_view::sortPasswords(newestFirst, false, QStringLiteral("Data"));
    m_latest = newestFirst.mid(0, latestShown);
    // The model gets the same list as m_latest, so a row of the view is also the index openEntry
    // needs.
    m_latestModel->setEntries(m_latest);

    // The empty category marks the tile that stands for the whole vault; openTile relies on it.
    m_tiles = {tile(QStringLiteral("Password salvate"), newestFirst.size(), QStringLiteral("vpn_key"), {})};
    for (const QString &category : vault_view::passwordCategories(newestFirst)) {
        const qsizetype count = std::count_if(newestFirst.cbegin(), newestFirst.cend(),
            [&category](const Passwords &entry) { return entry.category == category; });
        m_tiles.append(tile(category, count, categoryGlyph(category), category));
    }

    const SecurityHealthReport report
        = buildSecurityHealthReport(newestFirst, QDateTime::currentDateTime(), &m_ratings);
    m_score = vaultHealthScore(report, m_services.breaches->results());
    // An empty vault is Ready too and gets this far, so the flag must come from the list and not
    // from the state.
    m_scored = !newestFirst.isEmpty();
    m_weakCount = int(report.weakPasswords.size());
    m_reusedCount = int(report.reusedCount());
    m_oldCount = int(report.oldPasswords.size());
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
    // Zero stands both for no check yet and for a check that found nothing; compromisedValue asks
    // breachesKnown to tell the two apart.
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
    // The constants are written as 0xAARRGGBB and fromRgba keeps the alpha byte, so their leading
    // FF is needed: with 00 the colour would be fully transparent.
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
    // With no category the properties stay empty and the list opens unfiltered; otherwise the
    // tile's category is handed to the page as its filter.
    const QString category = m_tiles.at(index).toMap().value(QStringLiteral("category")).toString();
    if (!category.isEmpty())
        properties.insert(QStringLiteral("category"), category);
    m_services.navigator->replaceAll(QStringLiteral("PasswordList"), properties, Navigator::SlideRight);
}

void HomepageController::openEntry(int index)
{
    // The list may have shrunk since the view sent its index, and it is empty after a lock; an
    // index outside it is ignored.
    if (index < 0 || index >= m_latest.size())
        return;
    m_services.navigator->presentDialog(
        QStringLiteral("PasswordDetails"), {{QStringLiteral("entry"), entryToVariant(m_latest.at(index))}});
}
