#pragma once

// The help pages and the licence text, built into the program. The desktop's browser needs
// files, so the pages are written to the user's cache folder before they are shown.

#include <QString>

namespace vmk {

// Writes the help pages to the cache folder (again each time, so they match this program) and
// gives the path of the first page; empty when they could not be written.
QString WriteHelpPages(QString *error = nullptr);

// Why the desktop cannot open the pages when the program that opens them is missing: they open
// through xdg-open, of the xdg-utils package. Empty when xdg-open is on the PATH.
QString MissingPageOpener();

// The licence text.
QString LicenceText();

} // namespace vmk
