#pragma once

// Sorting the photo list by one column. Each row's key is computed once, then the rows are
// ordered by key: the thumbnail column by serial number, the sound column with photos without a
// clip first and the others by their clip's first block, date-and-time columns by (year, month,
// day, time), every other column by its display text compared byte by byte (case-sensitive),
// the photo name the same way. Rows with equal keys keep their order.

#include "views/PhotoColumns.h"

#include <cstddef>
#include <span>
#include <vector>

namespace vmk {

class DirectoryInfo;

// The new order of rows as indexes into rows: result[k] is the row that goes to position k.
std::vector<std::size_t> SortOrder(std::span<DirectoryInfo *const> rows, const PhotoColumn &column,
                                   bool descending);

// Sorts rows in place by the column.
void SortPhotos(std::vector<DirectoryInfo *> &rows, const PhotoColumn &column, bool descending);

} // namespace vmk
