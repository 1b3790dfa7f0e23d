#pragma once

#include "store/row_change.h"

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

// Receives the changes of streamed tables. Called on the committing thread, outside any
// lock of the hub, so a subscriber must only queue work, never wait.
class ChangeSubscriber
{
public:
    virtual ~ChangeSubscriber() = default;
    // `dataJson`: the change's event data, serialised once for every subscriber.
    virtual void deliver(const RowChange &change, const std::string &owner, const std::string &dataJson) = 0;
};

// Fans committed row changes out to every connected realtime client of this process.
class ChangeHub
{
public:
    void subscribe(const std::shared_ptr<ChangeSubscriber> &subscriber);
    void unsubscribe(const ChangeSubscriber *subscriber);
    void publish(const RowChange &change);
    std::size_t subscriberCount() const;
    // Ends delivery before the transport goes away: returns once no publish is under way,
    // and later publishes do nothing.
    void stop();

private:
    std::shared_mutex m_delivering; // shared by each publish, exclusive for stop
    bool m_stopped = false;
    mutable std::mutex m_mutex;
    std::vector<std::weak_ptr<ChangeSubscriber>> m_subscribers;
};
