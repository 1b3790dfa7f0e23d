#pragma once

#include "platform/secure_storage_service.h"

#include <QDateTime>
#include <QList>
#include <QObject>

#include <memory>
#include <optional>

// A browser whose extension the user agreed to connect. The app's key for it is its own,
// made at pairing: one browser's keys open nothing of another's.
struct PairedBrowser
{
    QString id;
    QString name;
    QByteArray browserPublicKey;
    QByteArray appSecretKey;
    QDateTime pairedAt;
    QDateTime lastUsed;
};

// The paired browsers, kept in the secure store under BROWSER_PAIRINGS. Loaded once at
// start; every change is written at once, so a revoked browser stays revoked.
class BrowserPairings : public QObject
{
    Q_OBJECT

public:
    explicit BrowserPairings(std::unique_ptr<SecureStorageService> storage, QObject *parent = nullptr);

    // Reads the stored list; a missing or unreadable one leaves no browser paired.
    QCoro::Task<void> load();

    const QList<PairedBrowser> &browsers() const { return m_browsers; }
    std::optional<PairedBrowser> find(const QString &id) const;

    QCoro::Task<void> add(PairedBrowser browser);
    // Forgets the browser and announces it, so that its open channel ends at once.
    QCoro::Task<void> revoke(QString id);
    // Records a use; written to the store at most once a minute per browser.
    void touch(const QString &id, const QDateTime &when);

signals:
    void changed();
    void revoked(const QString &id);

private:
    QCoro::Task<void> save();

    std::unique_ptr<SecureStorageService> m_storage;
    QList<PairedBrowser> m_browsers;
};
