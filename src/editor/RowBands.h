#pragma once

// Runs a pixel loop over a picture's rows in fixed bands of rows shared among worker threads.
// The bands do not depend on the thread count, so 1 thread or N give the same bytes.

#include <functional>

namespace vmk::editor {

// 0 (the default) uses one thread per core.
void SetWorkerThreads(int threads);

// Calls work (firstRow, endRow) once for each band of [0, rows); returns when all are done.
void ForEachRowBand(int rows, const std::function<void(int firstRow, int endRow)> &work);

} // namespace vmk::editor
