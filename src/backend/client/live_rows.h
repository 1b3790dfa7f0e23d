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
class LiveRows : public QObject
{
    Q_OBJECT

public:
    using Fetch = std::function<QCoro::Task<QJsonArray>()>;

    // `binding` is the postgres_changes binding ({"event":"*","schema","table","filter"}).
    LiveRows(RealtimeClient &realtime, const QString &channelName, const QJsonObject &binding, QString primaryKey,
        Fetch fetch, QObject *parent = nullptr);
    ~LiveRows() override;

    const QList<QJsonObject> &rows() const { return m_rows; }

signals:
    // The whole list, after the first fetch and after every change.
    void rowsChanged(const QList<QJsonObject> &rows);
    // The rows could not be fetched ("Exception: {message}"); the stream goes on and
    // fetches again after the next rejoin.
    void failed(const QString &text);

private:
    void fetchAgain();
    QCoro::Task<> fetchSnapshot();
    void onChange(const QJsonObject &data);
    void apply(const QJsonObject &data);
    qsizetype indexOf(const QJsonValue &key) const;

    RealtimeClient &m_realtime;
    RealtimeChannel *m_channel;
    QString m_primaryKey;
    Fetch m_fetch;
    QList<QJsonObject> m_rows;
    QList<QJsonObject> m_heldBack;
    bool m_fetching = false;
    bool m_fetchQueued = false;
};
