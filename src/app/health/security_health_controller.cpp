/*
 * Turns the entries of a DecryptedVaultFeed into sections of findings for QML and runs the breach
 * check on request. A change of the feed calls refresh, which either rebuilds the sections through
 * buildSections or drops the decrypted copies. A finished check stores its outcomes in m_outcomes
 * and in the shared breach cache, then calls buildSections again, so local findings and breaches
 * end up in one list. QML sends back a section and a row index, which openEntry looks up in
 * m_sectionEntries; that list must stay parallel to m_sections.
 */
#include "app/health/security_health_controller.h"

#include "app/shell/navigator.h"
#include "app/state/breach_check_cache.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "app/vault/decrypted_vault_feed.h"
#include "app/vault/entry_variant.h"
#include "backend/breach/hibp_pwned_passwords_service.h"
#include "backend/client/backend_exceptions.h"
#include "core/async/next_emission.h"
#include "core/config/build_config.h"
#include "core/errors/failure_info.h"
#include "core/health/security_health_report.h"

#include <QColor>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QPointer>

namespace {

// The standard palette's shades the sections use.
const QColor kOrange700 = QColor(0xF5, 0x7C, 0x00);
const QColor kDeepPurple400 = QColor(0x7E, 0x57, 0xC2);
const QColor kBlueGrey400 = QColor(0x78, 0x90, 0x9C);
const QColor kRed700 = QColor(0xD3, 0x2F, 0x2F);

QVariantMap issueRow(const Passwords &entry, const QString &badge)
{
    return {{QStringLiteral("provider"), entry.provider}, {QStringLiteral("username"), entry.username},
        {QStringLiteral("badge"), badge}, {QStringLiteral("twoFactor"), hasTwoFactor(entry)}};
}

// Joins a count and a word with its Italian feminine ending: 1 with "compromess" gives "1
// compromessa", 3 gives "3 compromesse". Stem and ending go in through one arg call, so neither is
// scanned for place markers of the other.
QString countedWord(int count, const QString &stem)
{
    return QStringLiteral("%1 %2%3").arg(count).arg(stem, count == 1 ? QStringLiteral("a") : QStringLiteral("e"));
}

} // namespace

SecurityHealthController::SecurityHealthController(QObject *parent)
    : SecurityHealthController(AppServices::current(), BuildConfig::instance().pwnedRangeUrl, parent)
{ }

SecurityHealthController::SecurityHealthController(const AppServices &services, QString rangeBase, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_rangeBase(std::move(rangeBase))
    , m_feed(std::make_unique<DecryptedVaultFeed>(services))
    , m_outcomes(services.breaches->results())
{
    connect(m_feed.get(), &DecryptedVaultFeed::changed, this, &SecurityHealthController::refresh);
}

SecurityHealthController::~SecurityHealthController() = default;

SecurityHealthController::State SecurityHealthController::state() const
{
    // The cast goes by number, so the enumerators of State must keep the values of the feed's own
    // states; reordering one enum alone would report the wrong state.
    return State(m_feed->state());
}

bool SecurityHealthController::wrongPassword() const
{
    return m_feed->wrongPassword();
}

QString SecurityHealthController::errorText() const
{
    return m_feed->errorText();
}

int SecurityHealthController::totalCount() const
{
    return int(m_feed->entries().size());
}

void SecurityHealthController::refresh()
{
    if (!m_services.masterPassword->unlocked() || !m_services.salt->hasSalt()) {
        // Breach results never survive a lock on this screen.
        m_outcomes.reset();
        // The progress counts belong to the dropped results, so they go back to zero with them.
        m_checkedCount = m_checkTotal = 0;
    }
    if (m_feed->state() == DecryptedVaultFeed::Ready) {
        buildSections();
    } else {
        // Both lists hold data from decrypted entries (user names in the rows, whole entries for
        // openEntry), so they are emptied whenever the feed is not Ready, even if it is only
        // loading.
        m_sections.clear();
        m_sectionEntries.clear();
        m_cleanText.clear();
    }
    emit changed();
}

void SecurityHealthController::buildSections()
{
    const SecurityHealthReport report
        = buildSecurityHealthReport(m_feed->entries(), QDateTime::currentDateTime(), &m_ratings);
    m_weakCount = int(report.weakPasswords.size());
    m_reusedCount = int(report.reusedCount());
    m_oldCount = int(report.oldPasswords.size());
    m_sections.clear();
    m_sectionEntries.clear();

    // Appends a section to m_sections and its entries to m_sectionEntries in the same call, so one
    // index fits both. An empty finding adds to neither: with no weak passwords but some reused
    // ones, the reused section takes index 0 in both lists.
    auto addSection = [this](const QString &title, const QString &line, const QString &icon, const QColor &color,
                          const QList<Passwords> &entries, const QStringList &badges) {
        if (entries.isEmpty())
            return;
        QVariantList rows;
        // value(i) gives an empty string past the end of the list, so sections without badges can
        // pass {}.
        for (qsizetype i = 0; i < entries.size(); ++i)
            rows.append(issueRow(entries[i], badges.value(i)));
        m_sections.append(QVariantMap {{QStringLiteral("title"), title}, {QStringLiteral("line"), line},
            {QStringLiteral("icon"), icon}, {QStringLiteral("color"), color}, {QStringLiteral("rows"), rows}});
        m_sectionEntries.append(entries);
    };

    addSection(QStringLiteral("Password deboli (%1)").arg(report.weakPasswords.size()),
        QStringLiteral("Non abbastanza robuste da resistere a un tentativo di indovinare."), QStringLiteral("warning"),
        kOrange700, report.weakPasswords, {});
    if (!report.reusedGroups.isEmpty()) {
        // One card of rows per group; the groups follow each other under one heading.
        QList<Passwords> reused;
        QStringList badges;
        // The groups are flattened in order and each row keeps its group's size: groups of 2 and 3
        // entries give 5 rows, two with "Condivisa da 2" and three with "Condivisa da 3", under a
        // title that counts 2 groups.
        for (const QList<Passwords> &group : report.reusedGroups) {
            for (const Passwords &entry : group) {
                reused.append(entry);
                badges.append(QStringLiteral("Condivisa da %1").arg(group.size()));
            }
        }
        addSection(QStringLiteral("Password riutilizzate (%1 gruppi)").arg(report.reusedGroups.size()),
            QStringLiteral("La stessa password usata su più account: chi la scopre entra ovunque."),
            QStringLiteral("content_copy"), kDeepPurple400, reused, badges);
    }
    addSection(QStringLiteral("Password datate (%1)").arg(report.oldPasswords.size()),
        QStringLiteral("Non cambiate da oltre un anno."), QStringLiteral("history"), kBlueGrey400, report.oldPasswords,
        {});
    if (m_outcomes) {
        QList<Passwords> breached;
        QStringList badges;
        for (const BreachCheckOutcome &outcome : *m_outcomes) {
            if (!outcome.isBreached())
                continue;
            breached.append(outcome.entry);
            // The dereference relies on isBreached() being true only for an outcome that has a
            // count.
            const qint64 count = *outcome.breachCount;
            badges.append(
                count == 1 ? QStringLiteral("In 1 violazione") : QStringLiteral("In %1 violazioni").arg(count));
        }
        addSection(QStringLiteral("Password compromesse (%1)").arg(breached.size()),
            QStringLiteral("Trovate in violazioni note di altri servizi."), QStringLiteral("gpp_bad"), kRed700,
            breached, badges);
    }

    m_cleanText.clear();
    // The text stays empty for an empty vault, for a report that is not clean, and when a known
    // outcome is breached.
    if (!m_feed->entries().isEmpty() && report.isClean()) {
        if (!m_outcomes) {
            m_cleanText = QStringLiteral(
                "Nessun problema locale rilevato. Il controllo delle violazioni note è ancora da fare.");
        } else if (std::none_of(m_outcomes->begin(), m_outcomes->end(),
                       [](const BreachCheckOutcome &outcome) { return outcome.isBreached(); })) {
            m_cleanText = QStringLiteral("Tutto a posto: nessun problema rilevato.");
        }
    }
}

QString SecurityHealthController::countLine() const
{
    if (m_feed->entries().isEmpty())
        return QStringLiteral("Il vault è vuoto: non c'è nulla da controllare.");
    const qsizetype count = m_feed->entries().size();
    return count == 1 ? QStringLiteral("1 password salvata.") : QStringLiteral("%1 password salvate.").arg(count);
}

QString SecurityHealthController::summary() const
{
    return m_outcomes ? summaryFor(*m_outcomes) : QString();
}

QString SecurityHealthController::summaryFor(const QList<BreachCheckOutcome> &outcomes)
{
    const int breached = int(std::count_if(
        outcomes.begin(), outcomes.end(), [](const BreachCheckOutcome &outcome) { return outcome.isBreached(); }));
    const int failed = int(std::count_if(
        outcomes.begin(), outcomes.end(), [](const BreachCheckOutcome &outcome) { return outcome.error.has_value(); }));
    // An empty list of outcomes also ends here. With 2 breached and 1 failed, the parts below give
    // "2 compromesse, 1 non controllata (errore di rete)."
    if (breached == 0 && failed == 0)
        return QStringLiteral("Nessuna delle tue password compare in violazioni note.");
    QStringList parts;
    if (breached > 0)
        parts << countedWord(breached, QStringLiteral("compromess"));
    if (failed > 0)
        parts << countedWord(failed, QStringLiteral("non controllat")) + QStringLiteral(" (errore di rete)");
    return parts.join(QStringLiteral(", ")) + u'.';
}

void SecurityHealthController::checkBreaches()
{
    // Only one check runs at a time. A QCoro task starts at once and goes on when the returned
    // object is dropped, so m_checking is already set by the time control first comes back here,
    // and a second call is turned away.
    if (m_checking || m_feed->state() != DecryptedVaultFeed::Ready || m_feed->entries().isEmpty())
        return;
    (void)runCheck(m_feed->entries());
}

QCoro::Task<void> SecurityHealthController::runCheck(QList<Passwords> entries)
{
    // The controller can be destroyed while the coroutine is suspended. Member access would then
    // touch freed memory, so the progress callback and the code after co_await both test this
    // pointer first.
    const QPointer<SecurityHealthController> alive(this);
    BreachCheckCache *cache = m_services.breaches;
    m_checking = true;
    m_checkError.clear();
    m_checkedCount = m_checkTotal = 0;
    emit changed();
    // The client and the service are locals of the coroutine, so they live in its frame and stay
    // valid across the co_await that uses them.
    QNetworkAccessManager client;
    HibpPwnedPasswordsService service(client, m_rangeBase);
    std::optional<QList<BreachCheckOutcome>> outcomes;
    QString failure;
    // Named: GCC 12 destroys a lambda written inside a co_await expression twice.
    const BreachProgress onProgress = [this, alive](int done, int total) {
        if (!alive)
            return;
        m_checkedCount = done;
        m_checkTotal = total;
        emit changed();
    };
    try {
        // A throw leaves outcomes empty, which is how the code below tells a failed check from a
        // finished one.
        outcomes = co_await checkForBreaches(std::move(entries), onProgress, service);
    } catch (...) {
        failure = QStringLiteral("Controllo non riuscito: ") + failureInfoOf(std::current_exception()).text;
    }
    // A screen closed meanwhile drops the result: neither it nor the cache keeps it.
    if (!alive)
        co_return;
    m_checking = false;
    // A lock during the check drops its result too.
    if (outcomes && m_services.masterPassword->unlocked()) {
        // Copied before the next line moves the list into the cache. The rebuild then adds the
        // breach section to the local findings.
        m_outcomes = *outcomes;
        cache->update(std::move(*outcomes));
        buildSections();
    } else if (!outcomes) {
        // Reached only after a throw: a result dropped because of a lock leaves no error text.
        m_checkError = failure;
    }
    emit changed();
    // Sent last, with m_checking already false, so a caller waiting in settled() resumes on the
    // finished state.
    emit checkEnded();
}

void SecurityHealthController::openEntry(int section, int row)
{
    // The lists are rebuilt on refresh, so an index held by a view may no longer fit; such a call
    // does nothing. The section is tested before the row, because the row test reads
    // m_sectionEntries[section].
    if (section < 0 || section >= m_sectionEntries.size() || row < 0 || row >= m_sectionEntries[section].size())
        return;
    m_services.navigator->presentDialog(
        QStringLiteral("PasswordDetails"), {{QStringLiteral("entry"), entryToVariant(m_sectionEntries[section][row])}});
}

QCoro::Task<void> SecurityHealthController::settled()
{
    // Without this test, a call made while no check runs would wait for the end of some later one.
    if (m_checking)
        co_await nextEmission(this, &SecurityHealthController::checkEnded);
}
