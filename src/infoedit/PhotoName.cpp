/*
 * Checks a proposed photo name against the dialog mode and the catalogue, and after that check
 * renames a photo through the store's file-name attribute.
 */
#include "infoedit/PhotoName.h"

#include "store/BlockFile.h"

namespace vmk {

std::string CheckPhotoName(InfoMode mode, std::string_view name, std::string_view originalName,
                           const DirectoryInfo *self, const BlockFile &file)
{
    if (mode == InfoMode::Defaults)
        return {};
    if (name.empty())
        return "The filename must be specified";
    if (mode == InfoMode::AddFile || (mode == InfoMode::Edit && name == originalName))
        return {};
    const DirectoryInfo *holder = file.VMK_FindRecord(name, false);
    // A record found under this name that is the edited photo itself is not a clash.
    if (holder != nullptr && holder != self)
        return "The filename is in use.  Please select another filename";
    return {};
}

bool RenamePhoto(BlockFile &file, DirectoryInfo &photo, std::string_view newName,
                 std::string &error)
{
    error = CheckPhotoName(InfoMode::Edit, newName, photo.name, &photo, file);
    if (!error.empty())
        return false;
    if (newName == photo.name)
        return true;
    // Checked after the unchanged case, so only a new name holding a NUL is refused.
    if (newName.find('\0') != std::string_view::npos) {
        error = "A photo name cannot hold a NUL character";
        return false;
    }
    if (!file.SetStringAttribute(kFileNameAttribute, newName, photo, true)) {
        error = file.lastError();
        return false;
    }
    return true;
}

} // namespace vmk
