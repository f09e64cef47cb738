#pragma once

// The name rules of the photo information dialog and renaming a photo.

#include <string>
#include <string_view>

namespace vmk {

class BlockFile;
class DirectoryInfo;

// The dialog's modes: 0 edit a photo, 1 add one photo from a file, 2 defaults for several
// imported files (the name is a prefix), 3 add one photo from the clipboard or the scanner.
enum class InfoMode { Edit = 0, AddFile = 1, Defaults = 2, AddCaptured = 3 };

// Why name cannot be the photo's name, or empty when it can. self is the photo being edited
// (nullptr for a photo not yet in the catalogue) and originalName its name when the dialog
// opened. Mode 2 takes any prefix; mode 1 any name but an empty one (import settles clashes);
// modes 0 and 3 refuse a name another photo has, an unchanged name being always fine in mode 0.
std::string CheckPhotoName(InfoMode mode, std::string_view name, std::string_view originalName,
                           const DirectoryInfo *self, const BlockFile &file);

// Gives the photo the name newName (record name, "File Name" and the name index), after
// CheckPhotoName in mode 0. False with the reason in error; nothing changes then.
bool RenamePhoto(BlockFile &file, DirectoryInfo &photo, std::string_view newName,
                 std::string &error);

} // namespace vmk
