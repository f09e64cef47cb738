#pragma once

// The folder of the program's own files (help pages, licence text): share/vellumark beside the
// program's bin folder, in the build tree as after installation.

#include <QString>

namespace vmk {

QString DataFolder();

} // namespace vmk
