#pragma once

// Removal of whole settings keys by their registry path, as an uninstaller names them:
//   "Software\\Org"                  every setting of the organisation's programs (Org.conf and
//                                    the Org folder when nothing else is left in it)
//   "Software\\Org\\App"             every setting of one program
//   "Software\\Org\\App\\Section"    one section of one program's settings
// QSettings maps these onto the registry on Windows and onto files elsewhere.

#include <string>
#include <string_view>

namespace vmk {

// Removes the key and everything below it. A key that does not exist counts as removed.
// False, with the reason in error, for paths of another shape or when the store cannot be written.
bool RemoveUserSettingsKey(std::string_view keyPath, std::string *error = nullptr);

} // namespace vmk
