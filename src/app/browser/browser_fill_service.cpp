/*
 * Answers a paired browser's requests with JSON: a login to fill, whether a submitted login is
 * worth saving, the saving itself, or a fresh password. handle() reads the page's origin and picks
 * the path. Filling and saving both go through unlockedCandidates(), which waits for the unlock,
 * then for the decrypted entries, and matches them to the page; a question to the user follows.
 * Checking a login takes a shorter path that asks nothing. A coroutine here can outlive the
 * service, so after a wait the code tests a QPointer to the service before it touches a member
 * again.
 */
#include "browser_fill_service.h"

#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "app/state/tray_window_notifier.h"
#include "app/vault/decrypted_vault_feed.h"
#include "backend/client/backend_exceptions.h"
#include "backend/supabase/supa_base.h"
#include "browser_pairings.h"
#include "browser_prompts.h"
#include "core/async/next_emission.h"
#include "core/errors/failure_info.h"
#include "core/generator/password_generator.h"
#include "core/otp/otpauth_uri.h"
#include "core/otp/totp.h"
#include "core/vault/password_history.h"
#include "entry_addresses.h"
#include "login_candidates.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>

namespace {

QJsonObject refusal(const QString &message)
{
    return {{QStringLiteral("ok"), false}, {QStringLiteral("message"), message}};
}

QString originText(const originmatch::Origin &origin)
{
    const bool defaultPort = origin.port == (origin.scheme == QLatin1String("https") ? 443 : 80);
    return origin.scheme + QStringLiteral("://") + origin.host
        + (defaultPort ? QString() : QLatin1Char(':') + QString::number(origin.port));
}

// The page as the prompt names it: its host (and port), with the scheme only when it is not
// https, as a warning.
QString shownOrigin(const originmatch::Origin &origin)
{
    const bool https = origin.scheme == QLatin1String("https");
    const bool defaultPort = origin.port == (https ? 443 : 80);
    return (https ? QString() : origin.scheme + QStringLiteral("://")) + origin.host
        + (defaultPort ? QString() : QLatin1Char(':') + QString::number(origin.port));
}

// The entry's one-time code now, for a code field; empty without a secret.
QString currentCode(const Passwords &entry)
{
    if (entry.extras.totp.isEmpty())
        return {};
    try {
        return totpCode(parseOtpSecret(entry.extras.totp), QDateTime::currentSecsSinceEpoch());
    } catch (const std::exception &) {
        return {}; // a secret the editor would have refused: no code, the login still fills
    }
}

// The entry with that username among the candidates (a login is one site and one name).
const LoginCandidate *sameLogin(const QList<LoginCandidate> &candidates, const QString &username)
{
    // Names are compared exactly, case included, and the first match wins. The pointer leads into
    // the caller's list, so that list must outlive it.
    for (const LoginCandidate &candidate : candidates)
        if (candidate.entry.username == username)
            return &candidate;
    return nullptr;
}

} // namespace

BrowserFillService::BrowserFillService(const AppServices &services, std::function<void()> showUnlock, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_showUnlock(std::move(showUnlock))
{ }

// Defined here, where DecryptedVaultFeed is a complete type: the header only declares it, and the
// unique_ptr that holds the feed needs the full type to delete it.
BrowserFillService::~BrowserFillService() = default;

QCoro::Task<QJsonObject> BrowserFillService::handle(
    PairedBrowser browser, QString action, QJsonObject request, QPointer<QObject> asker)
{
    // A generated password depends on no page and no entry, so it is answered before the origin is
    // read, and with the vault locked too.
    if (action == QLatin1String("generate-password"))
        co_return QJsonObject {{QStringLiteral("ok"), true},
            {QStringLiteral("password"), generatePassword(generatedLength, false, ClassFlags::all())}};
    const auto page = originmatch::parseOrigin(request.value(QStringLiteral("origin")).toString());
    if (!page)
        co_return refusal(QStringLiteral("Questa pagina non può essere compilata."));
    const QString username = request.value(QStringLiteral("username")).toString();
    const QString password = request.value(QStringLiteral("password")).toString();
    if (action == QLatin1String("fill"))
        co_return co_await fill(browser, *page, asker);
    if (action == QLatin1String("check-login"))
        co_return co_await checkLogin(*page, username, password);
    if (action == QLatin1String("save-login"))
        co_return co_await saveLogin(*page, username, password, asker);
    co_return refusal(QStringLiteral("Richiesta non riconosciuta."));
}

QCoro::Task<bool> BrowserFillService::ensureUnlocked()
{
    MasterPasswordNotifier *master = m_services.masterPassword;
    TrayWindowNotifier *window = m_services.trayWindow;
    if (master->unlocked())
        co_return true;
    if (m_showUnlock)
        m_showUnlock();
    QPointer<BrowserFillService> self(this);
    // Either an unlock, or the popup going away (or the app back in the tray) still
    // locked, ends the wait.
    QTimer turn;
    // The zero-length, single-shot timer gathers signals that come together: each one restarts it,
    // and it fires once from the event loop. An unlock that also closes the popup in the same turn
    // is thus judged after both changes, not midway, when the popup may be gone with the vault
    // still locked.
    turn.setSingleShot(true);
    connect(master, &MasterPasswordNotifier::changed, &turn, [&turn] { turn.start(0); });
    connect(window, &TrayWindowNotifier::inTrayChanged, &turn, [&turn] { turn.start(0); });
    connect(window, &TrayWindowNotifier::compactShowingChanged, &turn, [&turn] { turn.start(0); });
    while (!master->unlocked()) {
        co_await nextEmission(&turn, &QTimer::timeout);
        if (!self)
            co_return false;
        // Judged only after a wake-up: a change that leaves the popup showing, such as its
        // opening, goes round the loop again.
        if (!master->unlocked() && (window->inTray() || !window->compactShowing()))
            co_return false;
    }
    co_return true;
}

QCoro::Task<std::optional<QList<Passwords>>> BrowserFillService::entries()
{
    if (!m_feed)
        m_feed = std::make_unique<DecryptedVaultFeed>(m_services);
    QPointer<BrowserFillService> self(this);
    while (m_feed->state() == DecryptedVaultFeed::Loading && m_services.masterPassword->unlocked()) {
        co_await nextEmission(m_feed.get(), &DecryptedVaultFeed::changed);
        if (!self)
            co_return std::nullopt;
    }
    // None is not the same as an empty list: an empty list is a vault that was read and holds no
    // entries, and the callers go on with it.
    if (m_feed->state() != DecryptedVaultFeed::Ready)
        co_return std::nullopt;
    co_return m_feed->entries();
}

QCoro::Task<BrowserFillService::Lookup> BrowserFillService::unlockedCandidates(
    originmatch::Origin page, QPointer<QObject> asker)
{
    QPointer<BrowserFillService> self(this);
    // The wait comes first in the condition, so self is tested after it. The refusal is built
    // without touching a member; only past this point may entries() be called.
    if (!co_await ensureUnlocked() || !self)
        co_return Lookup {refusal(QStringLiteral("Velandra è bloccato: sbloccalo e riprova.")), {}};
    const auto all = co_await entries();
    if (!self || !all)
        co_return Lookup {refusal(QStringLiteral("Gli accessi di Velandra non sono disponibili ora.")), {}};
    // The browser went away while the vault was unlocked: nobody is left to ask for.
    if (!asker)
        co_return Lookup {refusal(QStringLiteral("Il browser si è scollegato.")), {}};
    co_return Lookup {std::nullopt, loginCandidates(page, *all)};
}

QCoro::Task<QJsonObject> BrowserFillService::fill(
    PairedBrowser browser, originmatch::Origin page, QPointer<QObject> asker)
{
    QPointer<BrowserFillService> self(this);
    const Lookup lookup = co_await unlockedCandidates(page, asker);
    // When the service went away after a successful lookup there is no refusal to pass on, and an
    // empty object is returned.
    if (!self || lookup.refusal)
        co_return lookup.refusal.value_or(QJsonObject {});
    const QList<LoginCandidate> &candidates = lookup.candidates;
    if (candidates.isEmpty())
        co_return refusal(QStringLiteral("Nessun accesso salvato per %1.").arg(page.site));

    BrowserPrompts::Question question;
    question.kind = BrowserPrompts::Fill;
    question.title = QStringLiteral("Compilare un accesso?");
    question.detail = QStringLiteral("%1 chiede un accesso per %2.").arg(browser.name, shownOrigin(page));
    // Both lists grow together, one item per candidate in the same order, so the index that comes
    // back from the prompt is also the index into candidates: choice 2 is the third candidate.
    for (const LoginCandidate &candidate : candidates) {
        question.choices.append(QStringLiteral("Compila %1 su %2").arg(candidate.entry.provider, page.site));
        question.choiceDetails.append(candidate.entry.username);
    }
    // -1 stands for a declined question and for one withdrawn because the browser went away.
    // choose() also turns an index outside the choices into -1, so a choice that passes the test
    // below is a position in candidates.
    const int choice = co_await m_services.browserPrompts->ask(question, asker);
    if (!self || choice < 0)
        co_return refusal(QStringLiteral("Compilazione annullata in Velandra."));
    // Locked while the prompt showed: nothing leaves a locked vault.
    if (!m_services.masterPassword->unlocked())
        co_return refusal(QStringLiteral("Velandra è bloccato: sbloccalo e riprova."));
    const Passwords &chosen = candidates.at(choice).entry;
    co_return QJsonObject {{QStringLiteral("ok"), true}, {QStringLiteral("origin"), originText(page)},
        {QStringLiteral("username"), chosen.username}, {QStringLiteral("password"), chosen.password},
        {QStringLiteral("totp"), currentCode(chosen)}};
}

// Answers without a prompt and without bringing up the unlock. With an entry stored for user1 with
// password A, submitting user1 and A offers none, user1 and B offers update, and user2 with either
// password offers save.
QCoro::Task<QJsonObject> BrowserFillService::checkLogin(originmatch::Origin page, QString username, QString password)
{
    const QJsonObject none {{QStringLiteral("offer"), QStringLiteral("none")}};
    // A locked vault cannot tell a new login from a known one: it offers nothing.
    if (!m_services.masterPassword->unlocked() || password.isEmpty())
        co_return none;
    QPointer<BrowserFillService> self(this);
    const auto all = co_await entries();
    if (!self || !all)
        co_return none;
    const QList<LoginCandidate> candidates = loginCandidates(page, *all);
    const LoginCandidate *known = sameLogin(candidates, username);
    if (!known)
        co_return QJsonObject {{QStringLiteral("offer"), QStringLiteral("save")}};
    co_return known->entry.password == password ? none
                                                : QJsonObject {{QStringLiteral("offer"), QStringLiteral("update")}};
}

QCoro::Task<QJsonObject> BrowserFillService::saveLogin(
    originmatch::Origin page, QString username, QString password, QPointer<QObject> asker)
{
    QPointer<BrowserFillService> self(this);
    // Refused before the lookup, so an empty password does not bring up the unlock.
    if (password.isEmpty())
        co_return refusal(QStringLiteral("Nessuna password da salvare."));
    const Lookup lookup = co_await unlockedCandidates(page, asker);
    if (!self || lookup.refusal)
        co_return lookup.refusal.value_or(QJsonObject {});
    // Whether the login is known is settled here, before the prompt. The same result picks the
    // question, the way the record is built and the call that stores it, so what is stored matches
    // what the user agreed to.
    const LoginCandidate *known = sameLogin(lookup.candidates, username);
    const std::optional<Passwords> stored = known ? std::optional(known->entry) : std::nullopt;

    BrowserPrompts::Question question;
    question.kind = BrowserPrompts::Save;
    if (stored) {
        question.title = QStringLiteral("Aggiornare la password di %1?").arg(stored->provider);
        question.choices = {QStringLiteral("Aggiorna password")};
    } else {
        question.title = QStringLiteral("Salvare l'accesso per %1?").arg(page.site);
        question.choices = {QStringLiteral("Salva in Velandra")};
    }
    question.detail
        = username.isEmpty() ? originText(page) : QStringLiteral("%1 su %2").arg(username, originText(page));
    question.choiceDetails = {QString()};
    question.declineText = QStringLiteral("Non ora");
    const int choice = co_await m_services.browserPrompts->ask(question, asker);
    if (!self || choice < 0)
        co_return refusal(QStringLiteral("Non salvato."));
    // Read only after the user has answered, because the vault may lock while the question is up.
    // Without both values nothing is stored.
    const std::optional<QString> master = m_services.masterPassword->masterPassword();
    const std::optional<QByteArray> salt = m_services.salt->salt();
    if (!master || !salt)
        co_return refusal(QStringLiteral("Velandra è bloccato: sbloccalo e riprova."));

    // An update starts from the whole stored entry, so its name, notes and other fields carry
    // over; a new login starts blank and gets its fields below.
    Passwords record = stored.value_or(Passwords {});
    record.password = password;
    if (stored) {
        record = password_history::withReplacedPassword(
            *stored, record, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    } else {
        record.provider = page.site;
        record.username = username;
        record.notes = QStringLiteral("Nessuna nota");
        record.category = QStringLiteral("Login");
        record.extras.urls = {originText(page)};
    }
    SupaBase supaBase(*m_services.backend);
    // The code reads no member after these waits, so self is not tested again. An exception from
    // either call becomes a refusal that carries the reason.
    try {
        if (stored)
            co_await supaBase.updatePassword(*stored, record, *master, *salt);
        else
            co_await supaBase.insertPassword(record, *master, *salt);
    } catch (const std::exception &error) {
        co_return refusal(QStringLiteral("Salvataggio non riuscito: ") + failureInfoOf(error).text);
    }
    co_return QJsonObject {
        {QStringLiteral("ok"), true}, {QStringLiteral("message"), QStringLiteral("Salvato in Velandra.")}};
}
