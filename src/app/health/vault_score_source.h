#pragma once

#include "app/shell/app_services.h"
#include "core/health/password_rating_cache.h"

#include <QObject>
#include <QString>

#include <memory>

class DecryptedVaultFeed;

// The vault's health score from the live, decrypted rows and this session's breach results,
// shared by every navigation rail: the rail is made again with each destination, and
// decrypting and rating a large vault once per page would be a visible pause each time
// (10,000 entries take over 100 ms to rate). A new rail takes the source the previous one
// still holds while the pages change places.
class VaultScoreSource : public QObject
{
    Q_OBJECT

public:
    // The source of the signed-in user on these services, made when no rail holds one; null
    // when there is nothing to score (no one signed in, or a page drawn without a vault).
    static std::shared_ptr<VaultScoreSource> shared(const AppServices &services);

    ~VaultScoreSource() override;

    // Something to score: unlocked, readable and not empty.
    bool scored() const { return m_scored; }
    int score() const { return m_score; }

signals:
    void changed();

private:
    VaultScoreSource(const AppServices &services, QString userId);
    void refresh();

    AppServices m_services;
    PasswordRatingCache m_ratings; // each delivery estimates only the changed rows
    QString m_userId;
    std::unique_ptr<DecryptedVaultFeed> m_feed;
    bool m_scored = false;
    int m_score = 100;
};
