/*
 * Runs posted tasks one at a time, in posting order, on a thread the constructor starts. post,
 * takeBackPending and waitIdle share the deque and the running flag under one mutex; m_wake wakes
 * the worker and m_idle wakes the waiters.
 */
#include "views/BackgroundQueue.h"

namespace vmk {

BackgroundQueue::BackgroundQueue()
    : m_thread([this] { run(); })
{ }

BackgroundQueue::~BackgroundQueue()
{
    {
        std::lock_guard lock(m_mutex);
        // Pending tasks are dropped before the stop flag is set, so the worker stops after at most
        // the task it is already running.
        m_tasks.clear();
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void BackgroundQueue::post(std::uint32_t key, std::function<void()> task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.emplace_back(key, std::move(task));
    }
    m_wake.notify_one();
}

std::vector<std::uint32_t> BackgroundQueue::takeBackPending()
{
    std::lock_guard lock(m_mutex);
    std::vector<std::uint32_t> keys;
    keys.reserve(m_tasks.size());
    for (const auto &task : m_tasks)
        keys.push_back(task.first);
    m_tasks.clear();
    m_idle.notify_all();
    return keys;
}

void BackgroundQueue::waitIdle()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_tasks.empty() && !m_running; });
}

void BackgroundQueue::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_tasks.empty(); });
        if (m_stop)
            return;
        std::function<void()> task = std::move(m_tasks.front().second);
        m_tasks.pop_front();
        m_running = true;
        // The lock is released while the task runs, so post and takeBackPending do not wait for it
        // to finish.
        lock.unlock();
        task();
        lock.lock();
        m_running = false;
        if (m_tasks.empty())
            m_idle.notify_all();
    }
}

} // namespace vmk
