#pragma once

// What the print dialogs work on: the open catalogue, the photo list's rows and selection, the
// program's printer and the way to tell the user something.

class QPrinter;
class QWidget;

namespace vmk {

class Catalogue;
class PhotoBrowser;
class UserPrompt;

struct PrintContext
{
    Catalogue &catalogue;
    PhotoBrowser &browser;
    QPrinter &printer;
    UserPrompt &prompt;
};

// A PDF printer without a file (no printer is installed) gets the print dialog first; false
// when the user cancels it.
bool ChoosePrinterOutput(QPrinter &printer, QWidget *parent);

} // namespace vmk
