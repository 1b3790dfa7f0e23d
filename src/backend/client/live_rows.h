#pragma once

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>

#include <functional>

class RealtimeChannel;
class RealtimeClient;

// The whole current list of a table's rows under one filter, kept up to date from the
// realtime stream. After every (re)join the rows are fetched again, because changes may
// have been missed while the channel was down; changes that arrive while that fetch is
// on its way are held back and replayed over it, in order, by primary key, so none is
// lost to the snapshot replacing the list.
//
// The list itself lives in a Keeper (kept_rows.h), which converts each row as it arrives:
// the fetched answer's JSON is let go at once (a vault's rows as JSON trees cost several
// times their records).
class LiveRows : public QObject
{
    Q_OBJECT

public:
    using Fetch = std::function<QCoro::Task<QJsonArray>()>;

    // Holds the list in the order rows arrived; a row is known by its primary key's value.
    class Keeper
    {
    public:
        virtual ~Keeper() = default;
        // The fetched rows replace the whole list.
        virtual void replaceAll(const QJsonArray &rows, const QString &primaryKey) = 0;
        // An inserted or updated row: replaces the row with its key, or is added at the end.
        virtual void put(const QJsonValue &key, const QJsonObject &row) = 0;
        virtual void remove(const QJsonValue &key) = 0;
    };

    // `binding` is the postgres_changes binding ({"event":"*","schema","table","filter"}).
    // The keeper is given with keepIn() before control returns to the event loop.
    LiveRows(RealtimeClient &realtime, const QString &channelName, const QJsonObject &binding, QString primaryKey,
        Fetch fetch, QObject *parent = nullptr);
    ~LiveRows() override;

    // Where the rows go; outlives this object or is kept by it until its end.
    void keepIn(Keeper &keeper) { m_keeper = &keeper; }

signals:
    // The keeper holds the whole list, after the first fetch and after every change.
    void rowsChanged();
    // The rows could not be fetched ("Exception: {message}"); the stream goes on and
    // fetches again after the next rejoin.
    void failed(const QString &text);

private:
    void fetchAgain();
    QCoro::Task<> fetchSnapshot();
    void onChange(const QJsonObject &data);
    void apply(const QJsonObject &data);

    RealtimeClient &m_realtime;
    RealtimeChannel *m_channel;
    QString m_primaryKey;
    Fetch m_fetch;
    Keeper *m_keeper = nullptr;
    QList<QJsonObject> m_heldBack;
    bool m_fetching = false;
    bool m_fetchQueued = false;
};
