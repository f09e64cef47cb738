#pragma once

// Work on items 0..count-1 done by worker threads ahead of one consumer that takes the results in
// item order. Workers run at most `ahead` items beyond the one the consumer waits for, so the
// memory held is bounded by the pool, not by the number of items.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace vmk {

// One worker per processor, at least one.
inline unsigned DefaultWorkerCount()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

template<typename Result> class OrderedWorkPool
{
public:
    using Work = std::function<Result(std::size_t item)>;

    OrderedWorkPool(std::size_t count, unsigned workers, std::size_t ahead, Work work)
        : m_count(count)
        , m_ahead(std::max<std::size_t>(ahead, 1))
        , m_work(std::move(work))
    {
        workers = std::max(1u, workers);
        for (unsigned i = 0; i < workers && i < count; ++i)
            m_threads.emplace_back([this] { run(); });
    }

    // Stops the workers; an item under way is finished first.
    ~OrderedWorkPool()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        for (std::thread &thread : m_threads)
            thread.join();
    }

    OrderedWorkPool(const OrderedWorkPool &) = delete;
    OrderedWorkPool &operator=(const OrderedWorkPool &) = delete;

    // Waits for the result of the next item in order; every `poll` of waiting, stop() is asked
    // and a true answer ends the wait with false.
    bool take(Result &result, std::chrono::milliseconds poll, const std::function<bool()> &stop)
    {
        std::unique_lock lock(m_mutex);
        const std::size_t item = m_taken;
        while (!m_done.contains(item)) {
            if (m_changed.wait_for(lock, poll, [&] { return m_done.contains(item); }))
                break;
            lock.unlock();
            const bool stopNow = stop && stop();
            lock.lock();
            if (stopNow)
                return false;
        }
        const auto found = m_done.find(item);
        result = std::move(found->second);
        m_done.erase(found);
        ++m_taken;
        lock.unlock();
        m_changed.notify_all();
        return true;
    }

private:
    void run()
    {
        for (;;) {
            std::size_t item = 0;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] {
                    return m_stopping || (m_next < m_count && m_next < m_taken + m_ahead);
                });
                if (m_stopping)
                    return;
                item = m_next++;
            }
            Result result = m_work(item);
            {
                std::lock_guard lock(m_mutex);
                m_done.emplace(item, std::move(result));
            }
            m_changed.notify_all();
        }
    }

    const std::size_t m_count;
    const std::size_t m_ahead;
    Work m_work;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::size_t, Result> m_done;
    std::size_t m_next = 0; // the next item a worker takes up
    std::size_t m_taken = 0; // the next item the consumer takes
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace vmk
