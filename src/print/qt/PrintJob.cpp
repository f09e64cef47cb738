/*
 * Runs one print job on a QPrinter. Beginning the painter starts the job, the caller's callback
 * paints each page, and any failure aborts the printer and ends the painter before the reason is
 * handed back.
 */
#include "print/qt/PrintJob.h"

#include "platform/Progress.h"
#include "print/qt/PrintPhotoBanded.h"

#include <algorithm>
#include <thread>

#include <QPainter>
#include <QPrinter>

namespace vmk {
namespace {

std::string StartFailure(const QPrinter &printer)
{
    // A PDF job fails on its file, any other on the named printer.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return "Unable to write the file " + printer.outputFileName().toStdString();
    return "Unable to start printing on " + printer.printerName().toStdString();
}

int Fail(QPrinter &printer, QPainter &painter, std::string &error, std::string reason)
{
    // The printer is aborted first; the painter is ended only if it is still active.
    printer.abort();
    if (painter.isActive())
        painter.end();
    error = std::move(reason);
    return -1;
}

} // namespace

int RunPrintJob(QPrinter &printer, const char *jobName, int pages, Progress &progress,
                std::string &error, const PaintPage &paint)
{
    progress.report("Preparing to print page(s)");
    // With no pages it returns 0 before the painter begins, so no job is started.
    if (pages <= 0)
        return 0;
    printer.setDocName(QString::fromLatin1(jobName));
    QPainter painter;
    if (!painter.begin(&printer)) {
        error = StartFailure(printer);
        return -1;
    }
    // Pictures go into a PDF as they are, not re-encoded as JPEG.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.setRenderHint(QPainter::Antialiasing, false);
    int printed = 0;
    for (int page = 0; page < pages; ++page) {
        // Cancel is read before each page; the pages already painted stay counted.
        if (progress.cancelled())
            break;
        // Only pages after the first need a new sheet.
        if (page > 0 && !printer.newPage())
            return Fail(printer, painter, error, "Unable to start a new page");
        if (!paint(painter, page))
            return Fail(printer, painter, error, std::string(kPrintRoutineFailed));
        ++printed;
    }
    if (!painter.end())
        return Fail(printer, painter, error, StartFailure(printer));
    return printed;
}

int PrintWorkers()
{
    // hardware_concurrency may report 0, so the count is held to 1..4.
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

} // namespace vmk
