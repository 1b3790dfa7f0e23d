#include "realtime/change_hub.h"

#include "realtime/change_message.h"
#include "realtime/channel_join.h"

#include <algorithm>

void ChangeHub::subscribe(const std::shared_ptr<ChangeSubscriber> &subscriber)
{
    std::lock_guard lock(m_mutex);
    m_subscribers.push_back(subscriber);
}

void ChangeHub::unsubscribe(const ChangeSubscriber *subscriber)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_subscribers, [subscriber](const std::weak_ptr<ChangeSubscriber> &candidate) {
        const auto alive = candidate.lock();
        return !alive || alive.get() == subscriber;
    });
}

void ChangeHub::publish(const RowChange &change)
{
    if (!change.table || !isStreamedTable(*change.table))
        return;
    std::shared_lock delivering(m_delivering);
    if (m_stopped)
        return;
    const std::string owner = changeOwner(change);
    if (owner.empty())
        return;
    std::vector<std::shared_ptr<ChangeSubscriber>> targets;
    {
        std::lock_guard lock(m_mutex);
        targets.reserve(m_subscribers.size());
        for (const auto &subscriber : m_subscribers) {
            if (auto alive = subscriber.lock())
                targets.push_back(std::move(alive));
        }
    }
    if (targets.empty())
        return;
    const std::string data = changeDataJson(change);
    for (const auto &target : targets)
        target->deliver(change, owner, data);
}

std::size_t ChangeHub::subscriberCount() const
{
    std::lock_guard lock(m_mutex);
    return m_subscribers.size();
}

void ChangeHub::stop()
{
    std::unique_lock delivering(m_delivering);
    m_stopped = true;
    std::lock_guard lock(m_mutex);
    m_subscribers.clear();
}
