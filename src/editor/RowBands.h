#pragma once

// Runs a pixel loop over a picture's rows in fixed bands of rows shared among worker threads.
// The bands do not depend on the thread count, so 1 thread or N give the same bytes. The count
// is the caller's: the library keeps nothing between calls.

#include <functional>

namespace vmk::editor {

// A thread count of kOnePerCore uses one thread per core.
inline constexpr int kOnePerCore = 0;

// Band b holds the rows from b * kBandRows on.
inline constexpr int kBandRows = 32;
inline int RowBandCount(int rows)
{
    return (rows + kBandRows - 1) / kBandRows;
}

// Calls work (firstRow, endRow) once for each band of [0, rows) on up to threads threads;
// returns when all are done.
void ForEachRowBand(int rows, int threads,
                    const std::function<void(int firstRow, int endRow)> &work);

} // namespace vmk::editor
