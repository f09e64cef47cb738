/*
 * Hands out fixed bands of rows through a shared atomic counter, so each band is worked exactly
 * once whatever the thread count. The caller's thread takes part.
 */
#include "editor/RowBands.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace vmk::editor {
void ForEachRowBand(int rows, int threads,
                    const std::function<void(int firstRow, int endRow)> &work)
{
    const int bands = RowBandCount(rows);
    // Zero or a negative count means one thread per core. This is at least 1 even when the core
    // count is reported as 0.
    if (threads <= kOnePerCore)
        threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // There are never more threads than bands. With 0 rows there are 0 bands, no thread is
    // started, and the worker does nothing.
    threads = std::min(threads, bands);
    std::atomic<int> next{0};
    const auto worker = [&] {
        // next++ is an atomic fetch-add, so no two threads get the same band. For example, 100
        // rows give bands [0,32), [32,64), [64,96) and [96,100).
        for (int band = next++; band < bands; band = next++)
            work(band * kBandRows, std::min(rows, (band + 1) * kBandRows));
    };
    std::vector<std::jthread> pool;
    for (int i = 1; i < threads; ++i)
        pool.emplace_back(worker);
    // The jthreads join when pool is destroyed, so the function returns only after every band is
    // done.
    worker();
}

} // namespace vmk::editor
