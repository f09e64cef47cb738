#pragma once

// One worker thread that runs posted tasks in order. Tasks not yet started can be taken back
// (the photos scrolled out of sight before their thumbnails were decoded); the destructor takes
// back what is left, waits for the running task and joins the thread.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace vmk {

class BackgroundQueue
{
public:
    BackgroundQueue();
    ~BackgroundQueue();
    BackgroundQueue(const BackgroundQueue &) = delete;
    BackgroundQueue &operator=(const BackgroundQueue &) = delete;

    void post(std::uint32_t key, std::function<void()> task);
    // The keys of the tasks that had not started, which will not run now.
    std::vector<std::uint32_t> takeBackPending();
    // Blocks until every posted task has run (tests and shutdown).
    void waitIdle();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::pair<std::uint32_t, std::function<void()>>> m_tasks;
    bool m_running = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace vmk
