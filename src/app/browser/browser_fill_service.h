#pragma once

#include "app/shell/app_services.h"
#include "browser_requests.h"
#include "core/browser/origin_match.h"
#include "core/vault/passwords.h"
#include "login_candidates.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class BrowserPrompts;
class DecryptedVaultFeed;

// Answers a paired extension's requests. Nothing leaves the vault without the user's
// choice in the app's own prompt: a fill names the entry and the site ("Compila {entry}
// su {site}"), a save or an update asks before it stores. A locked vault opens the
// popup to be unlocked first.
//
//   fill              {origin} -> {ok, origin, username, password, totp}
//   check-login       {origin, username, password} -> {offer: "save" | "update" | "none"}
//   save-login        {origin, username, password} -> {ok, message}
//   generate-password {} -> {ok, password}
class BrowserFillService
    : public QObject
    , public BrowserRequests
{
    Q_OBJECT

public:
    // `showUnlock` brings up the app's unlock (the tray's compact popup).
    BrowserFillService(const AppServices &services, std::function<void()> showUnlock, QObject *parent = nullptr);
    ~BrowserFillService() override;

    QCoro::Task<QJsonObject> handle(
        PairedBrowser browser, QString action, QJsonObject request, QPointer<QObject> asker) override;

    // The length of the passwords made for new-password fields.
    static constexpr int generatedLength = 20;

private:
    // The page's candidates once the vault is open, or the refusal to answer with.
    struct Lookup
    {
        std::optional<QJsonObject> refusal;
        QList<LoginCandidate> candidates;
    };
    QCoro::Task<Lookup> unlockedCandidates(originmatch::Origin page, QPointer<QObject> asker);
    QCoro::Task<QJsonObject> fill(PairedBrowser browser, originmatch::Origin page, QPointer<QObject> asker);
    QCoro::Task<QJsonObject> checkLogin(originmatch::Origin page, QString username, QString password);
    QCoro::Task<QJsonObject> saveLogin(
        originmatch::Origin page, QString username, QString password, QPointer<QObject> asker);
    // False when the user let the popup go without unlocking.
    QCoro::Task<bool> ensureUnlocked();
    // The decrypted entries once the vault has delivered them; none when it cannot.
    QCoro::Task<std::optional<QList<Passwords>>> entries();

    AppServices m_services;
    std::function<void()> m_showUnlock;
    std::unique_ptr<DecryptedVaultFeed> m_feed;
};
