#include "backend/client/live_rows.h"

#include "backend/client/backend_exceptions.h"
#include "backend/client/realtime_channel.h"
#include "backend/client/realtime_client.h"
#include "core/memory/freed_memory.h"

#include <QPointer>

LiveRows::LiveRows(RealtimeClient &realtime, const QString &channelName, const QJsonObject &binding, QString primaryKey,
    Fetch fetch, QObject *parent)
    : QObject(parent)
    , m_realtime(realtime)
    , m_channel(realtime.channel(channelName, binding))
    , m_primaryKey(std::move(primaryKey))
    , m_fetch(std::move(fetch))
{
    connect(m_channel, &RealtimeChannel::joined, this, &LiveRows::fetchAgain);
    // The database subscription can come after the join: changes committed in between
    // reach nobody, so the rows are fetched once more when it is in place.
    connect(m_channel, &RealtimeChannel::subscriptionReady, this, &LiveRows::fetchAgain);
    connect(m_channel, &RealtimeChannel::change, this, &LiveRows::onChange);
    // The rows are shown at once, without waiting for the socket; the join fetches them
    // again, so nothing committed in between is missed. Queued, so the owner connects first.
    QMetaObject::invokeMethod(this, &LiveRows::fetchAgain, Qt::QueuedConnection);
}

LiveRows::~LiveRows()
{
    m_realtime.removeChannel(m_channel);
}

void LiveRows::fetchAgain()
{
    if (m_fetching) {
        m_fetchQueued = true;
        return;
    }
    fetchSnapshot();
}

QCoro::Task<> LiveRows::fetchSnapshot()
{
    QPointer<LiveRows> self(this);
    m_fetching = true;
    m_heldBack.clear();
    QJsonArray snapshot;
    QString failure;
    try {
        snapshot = co_await m_fetch();
    } catch (const BackendException &error) {
        failure = error.text();
    } catch (const std::exception &error) {
        failure = QStringLiteral("Exception: ") + QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    m_fetching = false;

    if (failure.isEmpty()) {
        Q_ASSERT(m_keeper);
        m_keeper->replaceAll(snapshot, m_primaryKey);
        snapshot = {};
        for (const QJsonObject &data : std::as_const(m_heldBack))
            apply(data);
    }
    m_heldBack.clear();
    // Delivered even when another fetch is queued (the socket joined meanwhile): the first
    // rows of a screen must not wait for the socket, and the queued fetch delivers again.
    // A failure is only told when no retry is on its way.
    if (failure.isEmpty()) {
        emit rowsChanged();
        // The answer's JSON is gone now, and with a large vault it was many times the rows.
        freed_memory::returnSoon();
        if (!self) // a receiver may let go of the stream
            co_return;
    }
    if (m_fetchQueued) {
        m_fetchQueued = false;
        fetchSnapshot();
        co_return;
    }
    if (!failure.isEmpty())
        emit failed(failure);
}

void LiveRows::onChange(const QJsonObject &data)
{
    // A change the server could not deliver whole (errors set: too large, not allowed)
    // says only that something changed: fetch the rows again.
    const QJsonValue errors = data.value(QLatin1String("errors"));
    if (!errors.isNull() && !errors.isUndefined()) {
        fetchAgain();
        return;
    }
    if (m_fetching) {
        m_heldBack.append(data);
        return;
    }
    apply(data);
    emit rowsChanged();
}

void LiveRows::apply(const QJsonObject &data)
{
    const QString type = data.value(QLatin1String("type")).toString();
    if (type == QLatin1String("DELETE")) {
        const QJsonValue key = data.value(QLatin1String("old_record")).toObject().value(m_primaryKey);
        if (!key.isUndefined() && !key.isNull())
            m_keeper->remove(key);
        return;
    }
    const QJsonObject record = data.value(QLatin1String("record")).toObject();
    const QJsonValue key = record.value(m_primaryKey);
    if (key.isUndefined() || key.isNull())
        return;
    m_keeper->put(key, record);
}
