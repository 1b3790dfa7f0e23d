#pragma once

#include "app/shell/app_services.h"
#include "core/health/breach_check.h"
#include "core/health/password_rating_cache.h"
#include "core/vault/passwords.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

#include <memory>

class DecryptedVaultFeed;

// "Controllo sicurezza": the local findings of the live, decrypted vault (weak, reused,
// old), the breach check with its progress and summary, and one section per kind of
// finding whose rows open the entry. Breach results start from the cache of this unlocked
// session and never survive a lock.
class SecurityHealthController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(State state READ state NOTIFY changed)
    Q_PROPERTY(bool wrongPassword READ wrongPassword NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // "{n} password salvate." ("1 password salvata.") or the empty-vault sentence.
    Q_PROPERTY(QString countLine READ countLine NOTIFY changed)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY changed)
    Q_PROPERTY(int weakCount READ weakCount NOTIFY changed)
    Q_PROPERTY(int reusedCount READ reusedCount NOTIFY changed)
    Q_PROPERTY(int oldCount READ oldCount NOTIFY changed)
    // { title, line, icon, color, rows: [{ provider, username, badge }] } per section shown.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
    // The all-clear box's text, empty when it is not shown.
    Q_PROPERTY(QString cleanText READ cleanText NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(int checkedCount READ checkedCount NOTIFY changed)
    Q_PROPERTY(int checkTotal READ checkTotal NOTIFY changed)
    Q_PROPERTY(bool outcomesKnown READ outcomesKnown NOTIFY changed)
    Q_PROPERTY(QString checkError READ checkError NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)

public:
    enum State { Loading, Failed, Unreadable, Ready };
    Q_ENUM(State)

    explicit SecurityHealthController(QObject *parent = nullptr);
    // `rangeBase`: the breach range address (ending in "/range/").
    SecurityHealthController(const AppServices &services, QString rangeBase, QObject *parent = nullptr);
    ~SecurityHealthController() override;

    State state() const;
    bool wrongPassword() const;
    QString errorText() const;
    QString countLine() const;
    int totalCount() const;
    int weakCount() const { return m_weakCount; }
    int reusedCount() const { return m_reusedCount; }
    int oldCount() const { return m_oldCount; }
    const QVariantList &sections() const { return m_sections; }
    const QString &cleanText() const { return m_cleanText; }
    bool checking() const { return m_checking; }
    int checkedCount() const { return m_checkedCount; }
    int checkTotal() const { return m_checkTotal; }
    bool outcomesKnown() const { return m_outcomes.has_value(); }
    const QString &checkError() const { return m_checkError; }
    QString summary() const;

    // "Controlla ora" / "Controlla di nuovo": the breach check of the entries shown.
    Q_INVOKABLE void checkBreaches();
    // A row of a section: the entry's details, sliding up.
    Q_INVOKABLE void openEntry(int section, int row);

    // Completes when the check running now (if any) has ended (tests).
    QCoro::Task<void> settled();

    // "N compromessa/e, M non controllata/e (errore di rete)." for the outcomes.
    static QString summaryFor(const QList<BreachCheckOutcome> &outcomes);

signals:
    void changed();
    void checkEnded();

private:
    void refresh();
    void buildSections();
    QCoro::Task<void> runCheck(QList<Passwords> entries);

    AppServices m_services;
    PasswordRatingCache m_ratings; // each delivery estimates only the changed rows
    QString m_rangeBase;
    std::unique_ptr<DecryptedVaultFeed> m_feed;
    int m_weakCount = 0;
    int m_reusedCount = 0;
    int m_oldCount = 0;
    QVariantList m_sections;
    // The entries of each section's rows, for openEntry.
    QList<QList<Passwords>> m_sectionEntries;
    QString m_cleanText;
    bool m_checking = false;
    int m_checkedCount = 0;
    int m_checkTotal = 0;
    std::optional<QList<BreachCheckOutcome>> m_outcomes;
    QString m_checkError;
};
