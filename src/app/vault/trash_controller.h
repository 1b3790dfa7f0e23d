#pragma once

#include "app/shell/app_services.h"
#include "core/vault/passwords.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

#include <functional>
#include <memory>

class DecryptedVaultFeed;
class SupaBase;

// The trash ("Cestino"): the entries deleted in the last 30 days, the most recent first,
// each with the days left before it goes for ever; restore one, delete one for ever, or
// empty the whole trash (both after a confirmation). The rows leave when the live stream
// delivers the vault without them.
class TrashController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(State state READ state NOTIFY changed)
    // {provider, username, category, categoryIcon, daysLeft, daysLeftText}
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The row whose deletion for ever waits for a confirmation; -1: none.
    Q_PROPERTY(int deleteAskedRow READ deleteAskedRow NOTIFY changed)
    Q_PROPERTY(bool emptyAsked READ emptyAsked NOTIFY changed)

public:
    enum State { Loading, Unreadable, Ready };
    Q_ENUM(State)
    using Clock = std::function<QDateTime()>;

    explicit TrashController(QObject *parent = nullptr);
    TrashController(const AppServices &services, Clock now, QObject *parent = nullptr);
    ~TrashController() override;

    State state() const { return m_state; }
    QVariantList rows() const;
    const QList<Passwords> &entries() const { return m_entries; }
    bool busy() const { return m_busy; }
    int deleteAskedRow() const { return m_deleteAskedRow; }
    bool emptyAsked() const { return m_emptyAsked; }

    Q_INVOKABLE void restore(int row);
    Q_INVOKABLE void askDeleteForever(int row);
    Q_INVOKABLE void askEmpty();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void close();

    // "Eliminata per sempre tra 12 giorni", for `days` left.
    static QString daysLeftText(int days);

signals:
    void changed();

private:
    void refresh();
    // Runs one backend change with the busy flag; on success `done` is the notice.
    QCoro::Task<void> run(std::function<QCoro::Task<>(SupaBase &)> change, QString done, QString failedPrefix);

    AppServices m_services;
    Clock m_now;
    std::unique_ptr<DecryptedVaultFeed> m_feed;
    QList<Passwords> m_entries;
    State m_state = Loading;
    bool m_busy = false;
    int m_deleteAskedRow = -1;
    bool m_emptyAsked = false;
    int m_routeId = 0;
};
