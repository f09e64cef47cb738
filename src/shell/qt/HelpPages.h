#pragma once

// The help pages and the licence text, built into the program. The desktop's browser needs
// files, so the pages are written to the user's cache folder before they are shown.

#include "platform/qt/HelpViewer.h"

#include <QString>

namespace vmk {

// Writes the help pages to the cache folder (again each time, so they match this program) and
// gives the path of the first page; empty when they could not be written.
QString WriteHelpPages(QString *error = nullptr);

class UserPrompt;

// Help contexts are this plus a dialog's number ("Database Properties" 0x20000 + 32857).
inline constexpr int kHelpContextBase = 0x20000;

// The address of a help context's section in the written pages ("database.html#context-N").
QString HelpSectionPage(const QString &firstPage, int context);

// Writes the pages and opens the section of the context in the desktop's browser; a failure is
// told through prompt.
void ShowHelpSection(UserPrompt &prompt, int context);

// The licence text.
QString LicenceText();

} // namespace vmk
