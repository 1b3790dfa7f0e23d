#pragma once

#include "app/shell/app_services.h"
#include "core/health/password_rating_cache.h"
#include "core/vault/passwords.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>

#include <memory>

class DecryptCache;
class DecryptedVaultFeed;
class PasswordListModel;

// The home dashboard of narrow windows, from the live row stream: the security score and
// the four issue counts, a tile per category (after "Password salvate"), and the five
// newest entries. The decrypted list comes from a DecryptedVaultFeed; a change of the
// breach results recomputes the score without decrypting again.
class HomepageController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("app/vault/password_list_model.h")

    Q_PROPERTY(State state READ state NOTIFY changed)
    // Unreadable: whether the master password failed (the user may type it again), or the
    // failure's text. Failed: the stream's error text.
    Q_PROPERTY(bool wrongPassword READ wrongPassword NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

    Q_PROPERTY(int score READ score NOTIFY changed)
    // There is something to score: an empty vault gets no score.
    Q_PROPERTY(bool scored READ scored NOTIFY changed)
    Q_PROPERTY(QString bandLabel READ bandLabel NOTIFY changed)
    Q_PROPERTY(QColor bandColor READ bandColor NOTIFY changed)
    Q_PROPERTY(bool breachesKnown READ breachesKnown NOTIFY changed)
    Q_PROPERTY(int weakCount READ weakCount NOTIFY changed)
    Q_PROPERTY(int reusedCount READ reusedCount NOTIFY changed)
    Q_PROPERTY(int oldCount READ oldCount NOTIFY changed)
    // "Verifica" until a breach check is known, then the number of breached entries.
    Q_PROPERTY(QString compromisedValue READ compromisedValue NOTIFY changed)
    // Red when one is breached, green when none is; unused while unknown (the accent).
    Q_PROPERTY(QColor compromisedColor READ compromisedColor NOTIFY changed)

    // { label, count, icon, category } per tile: "Password salvate" (category empty) first.
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    // The five newest entries, newest first, as the vault lists show them.
    Q_PROPERTY(PasswordListModel *latest READ latest CONSTANT)
    Q_PROPERTY(int latestCount READ latestCount NOTIFY changed)

public:
    enum State { Loading, Failed, Unreadable, Ready };
    Q_ENUM(State)

    static constexpr int latestShown = 5;

    explicit HomepageController(QObject *parent = nullptr);
    HomepageController(const AppServices &services, QObject *parent = nullptr);
    ~HomepageController() override;

    State state() const;
    bool wrongPassword() const;
    QString errorText() const;
    int score() const { return m_score; }
    bool scored() const { return m_scored; }
    QString bandLabel() const;
    QColor bandColor() const;
    bool breachesKnown() const;
    int weakCount() const { return m_weakCount; }
    int reusedCount() const { return m_reusedCount; }
    int oldCount() const { return m_oldCount; }
    QString compromisedValue() const;
    QColor compromisedColor() const;
    const QVariantList &tiles() const { return m_tiles; }
    PasswordListModel *latest() const { return m_latestModel; }
    int latestCount() const { return int(m_latest.size()); }
    const QList<Passwords> &latestEntries() const { return m_latest; }
    const DecryptCache &decryptCache() const;

    // A tile: the vault list of its category ("Password salvate": all of them).
    Q_INVOKABLE void openTile(int index);
    // One of the newest entries, in the details sliding up over the dashboard.
    Q_INVOKABLE void openEntry(int index);

signals:
    void changed();

private:
    void refresh();
    void followIconPreference();
    int breachedCount() const;

    AppServices m_services;
    PasswordRatingCache m_ratings; // each delivery estimates only the changed rows
    std::unique_ptr<DecryptedVaultFeed> m_feed;
    int m_score = 100;
    bool m_scored = false;
    int m_weakCount = 0;
    int m_reusedCount = 0;
    int m_oldCount = 0;
    QVariantList m_tiles;
    QList<Passwords> m_latest;
    PasswordListModel *m_latestModel;
};
