#pragma once

// Help pages travel inside the program (as Qt resources, or as data of a library that keeps no
// static objects). The desktop's browser needs files, so a folder of pages is written to the user's
// cache folder (again each time, so the pages match the program) before one of them is shown there.

#include <vector>

#include <QByteArray>
#include <QString>

namespace vmk {

class UserPrompt;

struct HelpFile
{
    QString name; // "index.html"
    QByteArray bytes;
};

// The files of a resource folder (":/vellumark/help").
std::vector<HelpFile> ResourceHelpFiles(const QString &resourceFolder);

// Writes the files to the folder name of the cache folder and gives that folder's path; empty
// when they could not be written (error says why).
QString WriteHelpFiles(const std::vector<HelpFile> &files, const QString &name,
                       QString *error = nullptr);

// Why the desktop cannot open the pages when the program that opens them is missing: they open
// through xdg-open, of the xdg-utils package. Empty when xdg-open is on the PATH.
QString MissingPageOpener();

// Opens a written page, "path" or "path#section", in the desktop's browser; a failure is told
// through prompt.
void OpenHelpPage(UserPrompt &prompt, const QString &page);

} // namespace vmk
