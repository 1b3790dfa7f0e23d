#pragma once

#include "realtime/change_message.h"
#include "store/row_change.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

// Receives the changes of the rows whose owners it follows. Called on the hub's delivery
// thread, outside any lock of the hub or the storage, so it may take its own locks; it
// should only queue work, as every other subscriber waits behind it.
class ChangeSubscriber
{
public:
    virtual ~ChangeSubscriber() = default;
    // `frames` encodes the change once per framing for every subscriber of this change.
    virtual void deliver(const RowChange &change, const std::string &owner, ChangeFrames &frames) = 0;
};

// Fans committed row changes out to the realtime clients of this process that follow the
// row's owner. Subscribers are found by owner, so a change costs what its owner's own
// sockets cost, however many other users are connected. Changes are delivered in the order
// they were published, on a thread of the hub's own: a publish made while the storage is
// locked (SQLite announces each commit that way, to keep commit order) only queues.
class ChangeHub
{
public:
    ChangeHub();
    ~ChangeHub();
    ChangeHub(const ChangeHub &) = delete;
    ChangeHub &operator=(const ChangeHub &) = delete;

    // The subscriber receives the changes of `owner`'s rows until it unfollows (or dies).
    // Following an owner twice is following it once.
    void follow(const std::string &owner, const std::shared_ptr<ChangeSubscriber> &subscriber);
    void unfollow(const std::string &owner, const ChangeSubscriber *subscriber);
    void publish(const RowChange &change);
    // Ends delivery before the transport goes away: returns once no delivery is under way,
    // and later publishes do nothing.
    void stop();

private:
    void deliverQueued();
    std::vector<std::shared_ptr<ChangeSubscriber>> followersOf(const std::string &owner);

    std::mutex m_mutex; // guards everything below but the thread
    std::unordered_map<std::string, std::vector<std::weak_ptr<ChangeSubscriber>>> m_followers;
    std::deque<RowChange> m_queue;
    std::condition_variable m_queued;
    bool m_stopped = false;
    std::thread m_delivery;
};
