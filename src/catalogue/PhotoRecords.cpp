/*
 * Runs the record-level steps for adding and deleting photos on a BlockFile. AddPhoto begins an
 * unpublished record, writes the column values and renditions in the order NewPhoto asks for,
 * publishes it, and deletes it again on failure. DeletePhotos checks the selection, asks for
 * confirmation once, and deletes record by record, reporting each failure.
 */
#include "catalogue/PhotoRecords.h"

#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

namespace vmk {

namespace {

// Writes each two-character "$" attribute and then writes the record once. The first failing
// SetAttribute stops the loop before the record is written.
bool PutValues(BlockFile &file, DirectoryInfo &record, const NewPhoto &photo)
{
    for (const Attribute &value : photo.columnValues) {
        if (value.name.size() != 2 || value.name[0] != '$')
            continue; // only column values are taken from the caller
        if (!file.SetAttribute(value.name, value.value, record, false))
            return false;
    }
    return file.VMK_WriteRecord(record);
}

} // namespace

DirectoryInfo *AddPhoto(BlockFile &file, const NewPhoto &photo, std::string &error)
{
    // Built out of sight and published whole: a stop at any write leaves no photo or all of it.
    DirectoryInfo *record = file.beginRecord(photo.name, false);
    if (record == nullptr) {
        error = file.lastError();
        return nullptr;
    }
    bool ok = true;
    // Each later step runs only while every earlier one has succeeded.
    if (photo.valuesFirst)
        ok = PutValues(file, *record, photo);
    if (ok && photo.storeRenditions)
        ok = photo.storeRenditions(file, *record);
    if (ok && !photo.valuesFirst)
        ok = PutValues(file, *record, photo);
    if (ok && file.publishRecord(*record))
        return record;
    // The error is read before VMK_DeleteRecord, so a failure during clean-up cannot replace it.
    error = file.lastError(); // the first failure, not one of the clean-up
    file.VMK_DeleteRecord(record);
    return nullptr;
}

std::size_t DeletePhotos(BlockFile &file, std::span<DirectoryInfo *const> selected,
                         UserPrompt &prompt, bool slideShowRunning,
                         const std::function<void(const DirectoryInfo &)> &removed)
{
    if (selected.empty()) {
        prompt.tell("Picture must be selected before operation", PromptIcon::Information);
        return 0;
    }
    // A running slide show refuses the command without any message.
    if (slideShowRunning)
        return 0;
    const std::string question =
        std::string("Confirm delete of database record") + (selected.size() > 1 ? "s" : "");
    if (prompt.ask(question, PromptButtons::OkCancel) != PromptAnswer::Ok)
        return 0;
    std::size_t deleted = 0;
    for (DirectoryInfo *photo : selected) {
        // The name is copied first because VMK_DeleteRecord may free the record, and the error
        // message still needs the name.
        const std::string name = photo->name;
        if (removed)
            removed(*photo);
        if (file.VMK_DeleteRecord(photo))
            ++deleted;
        else
            prompt.tell("Error deleting " + name + "\n" + file.lastError(), PromptIcon::Error);
    }
    return deleted;
}

} // namespace vmk
