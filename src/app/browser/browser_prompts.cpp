/*
 * Keeps the questions in a queue and hands each answer to the coroutine that asked. ask() appends
 * a question under its own id and sleeps; answer() takes it off the queue, stores the result under
 * that id and only then wakes the waiters, and those still without a result sleep again.
 */
#include "browser_prompts.h"

#include "core/async/next_emission.h"

QCoro::Task<int> BrowserPrompts::ask(Question question, QPointer<QObject> owner)
{
    const quint64 id = m_nextId++;
    // Later tells an owner that has gone from one that was never given, since both are null.
    const bool watchOwner = !owner.isNull();
    if (watchOwner)
        connect(owner.data(), &QObject::destroyed, this, &BrowserPrompts::dropOrphans, Qt::QueuedConnection);
    m_queue.append({id, std::move(question), watchOwner, owner});
    emit changed();
    QPointer<BrowserPrompts> self(this);
    while (!m_answers.contains(id)) {
        co_await nextEmission(this, &BrowserPrompts::answered);
        if (!self)
            co_return -1;
    }
    co_return m_answers.take(id);
}

void BrowserPrompts::choose(int index)
{
    if (m_queue.isEmpty())
        return;
    const Pending &front = m_queue.first();
    answer(front.id, index >= 0 && index < front.question.choices.size() ? index : -1);
}

void BrowserPrompts::answer(quint64 id, int choice)
{
    m_queue.removeIf([id](const Pending &pending) { return pending.id == id; });
    m_answers.insert(id, choice);
    emit changed();
    emit answered();
}

void BrowserPrompts::dropOrphans()
{
    QList<quint64> orphans;
    for (const Pending &pending : m_queue)
        if (pending.watchOwner && !pending.owner)
            orphans.append(pending.id);
    for (quint64 id : orphans)
        answer(id, -1);
}
