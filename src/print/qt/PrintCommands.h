#pragma once

// The print commands: "Design and Print Report..." (the report dialog) and "Print Selected
// Photos..." (the photo print dialog), both on the printer "Print Setup..." chooses.

#include <functional>

class QPrinter;
class QWidget;

namespace vmk {

class CommandHost;
class PhotoBrowser;
class UserPrompt;

// printer: the main window's printer. The commands live as long as the owner.
void InstallPrintCommands(CommandHost &host, QWidget *owner, PhotoBrowser &browser,
                          std::function<QPrinter &()> printer, UserPrompt &prompt);

} // namespace vmk
