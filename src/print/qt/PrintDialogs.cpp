/*
 * Shows the print dialog only for a PDF printer without an output file; any other printer passes
 * at once.
 */
#include "print/qt/PrintDialogs.h"

#include <QPrintDialog>
#include <QPrinter>

namespace vmk {

bool ChoosePrinterOutput(QPrinter &printer, QWidget *parent)
{
    if (printer.outputFormat() != QPrinter::PdfFormat || !printer.outputFileName().isEmpty())
        return true;
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace vmk
