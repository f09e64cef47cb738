#pragma once

// The record-level order of work when photos are added and deleted. The windows and dialogs
// that start these supply the parts that are theirs (renditions, list view updates).

#include "store/DirectoryInfo.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vmk {

class BlockFile;
class UserPrompt;

struct NewPhoto
{
    std::string name;
    std::vector<Attribute> columnValues; // attributes named "$" + identifier
    // Column values are written before the renditions are stored (clipboard and scanner
    // pictures) or after (imported files, records copied between databases).
    bool valuesFirst = false;
    // Stores the renditions, "Original Type" and the sound clip; false leaves the reason in
    // the file's lastError.
    std::function<bool(BlockFile &, DirectoryInfo &)> storeRenditions;
};

// Adds the record; any failure after it was created deletes it again. Returns the record, or
// nullptr with the reason of the first failure in error.
DirectoryInfo *AddPhoto(BlockFile &file, const NewPhoto &photo, std::string &error);

// The "Delete" command on the selected photos: asks once, deletes each, reports each failure
// ("Error deleting %s\n%s") and goes on. removed is called for every photo the list must drop
// (deleted or not), before the record is freed. Returns the number deleted.
std::size_t DeletePhotos(BlockFile &file, std::span<DirectoryInfo *const> selected,
                         UserPrompt &prompt, bool slideShowRunning,
                         const std::function<void(const DirectoryInfo &)> &removed);

} // namespace vmk
