/*
 * Queues published row changes and hands them to the followers of each row's owner on one
 * background thread. publish only appends to the queue and wakes deliverQueued, which takes one
 * change at a time, looks up the live followers and calls them with no hub lock held. One mutex
 * guards the queue, the follower lists and the stop flag. Followers are held weakly, so following
 * does not keep a subscriber alive.
 */
#include "realtime/change_hub.h"

#include "common/log.h"
#include "realtime/channel_join.h"

#include <algorithm>

// The thread starts here and uses the mutex, queue and flag at once; m_delivery is declared last
// so that they are constructed before it.
ChangeHub::ChangeHub()
    : m_delivery([this] { deliverQueued(); })
{ }

ChangeHub::~ChangeHub()
{
    // Destroying a std::thread that is still joinable ends the process, so the thread is joined
    // first.
    stop();
}

void ChangeHub::follow(const std::string &owner, const std::shared_ptr<ChangeSubscriber> &subscriber)
{
    std::lock_guard lock(m_mutex);
    auto &followers = m_followers[owner];
    // Dead followers are dropped whenever someone follows the same owner, which keeps the list
    // from growing as sockets come and go.
    std::erase_if(followers, [](const std::weak_ptr<ChangeSubscriber> &candidate) { return candidate.expired(); });
    const bool already = std::any_of(followers.begin(), followers.end(),
        [&subscriber](const std::weak_ptr<ChangeSubscriber> &candidate) { return candidate.lock() == subscriber; });
    if (!already)
        followers.push_back(subscriber);
}

void ChangeHub::unfollow(const std::string &owner, const ChangeSubscriber *subscriber)
{
    std::lock_guard lock(m_mutex);
    const auto followers = m_followers.find(owner);
    if (followers == m_followers.end())
        return;
    std::erase_if(followers->second, [subscriber](const std::weak_ptr<ChangeSubscriber> &candidate) {
        const auto alive = candidate.lock();
        return !alive || alive.get() == subscriber;
    });
    // Erasing the empty entry keeps the map limited to owners that still have a list of followers.
    if (followers->second.empty())
        m_followers.erase(followers);
}

void ChangeHub::publish(const RowChange &change)
{
    // Changes without a table or of tables that are not streamed never enter the queue, so the
    // delivery code may dereference change.table.
    if (!change.table || !isStreamedTable(*change.table))
        return;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped)
            return;
        m_queue.push_back(change);
    }
    m_queued.notify_one();
}

// Turns the weak references into shared ones under the lock, so the targets stay alive while they
// are called after it is released.
std::vector<std::shared_ptr<ChangeSubscriber>> ChangeHub::followersOf(const std::string &owner)
{
    std::vector<std::shared_ptr<ChangeSubscriber>> targets;
    std::lock_guard lock(m_mutex);
    const auto followers = m_followers.find(owner);
    if (followers == m_followers.end())
        return targets;
    targets.reserve(followers->second.size());
    for (const auto &follower : followers->second) {
        if (auto alive = follower.lock())
            targets.push_back(std::move(alive));
    }
    return targets;
}

void ChangeHub::deliverQueued()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        m_queued.wait(lock, [this] { return m_stopped || !m_queue.empty(); });
        if (m_stopped)
            return;
        const RowChange change = std::move(m_queue.front());
        m_queue.pop_front();
        // followersOf locks the same non-recursive mutex and subscribers take their own locks, so
        // neither may run while this one is held. Publishers can also queue meanwhile.
        lock.unlock();
        const std::string owner = changeOwner(change);
        std::vector<std::shared_ptr<ChangeSubscriber>> targets;
        // A change without an owner reaches nobody.
        if (!owner.empty())
            targets = followersOf(owner);
        try {
            ChangeFrames frames(change);
            for (const auto &target : targets)
                target->deliver(change, owner, frames);
        } catch (const std::exception &e) {
            // One change that cannot be sent must not end the stream for everyone after it.
            logError(std::string("realtime: cannot deliver a change: ") + e.what());
        }
        lock.lock();
    }
}

void ChangeHub::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        // Changes still waiting are discarded, not delivered.
        m_queue.clear();
        m_followers.clear();
    }
    m_queued.notify_one();
    // A thread cannot join itself, so a stop called from within a delivery skips the join. After
    // an earlier stop the thread is no longer joinable, which makes a second call harmless.
    if (m_delivery.joinable() && m_delivery.get_id() != std::this_thread::get_id())
        m_delivery.join();
}
