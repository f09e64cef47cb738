/*
 * Prints a PhotoPrintDocument page by page. A PictureQueue decodes each page's requested pictures
 * with its workers, while RunPrintJob calls the painting lambda for each page in turn.
 */
#include "print/qt/PhotoPrint.h"

#include "images/CIDImage.h"
#include "platform/Progress.h"
#include "print/PictureQueue.h"
#include "print/qt/PrintJob.h"

namespace vmk {

int PrintPhotos(QPrinter &printer, const PhotoPrintDocument &document, BlockFile &file,
                Progress &progress, std::string &error)
{
    const int pages = document.pageCount();
    PictureQueue pictures(
        file, pages, [&](int page) { return document.pictureRequests(page); }, PrintWorkers());
    return RunPrintJob(printer, kPhotosJobName, pages, progress, error,
                       [&](QPainter &painter, int page) {
                           progress.report("Printing page " + std::to_string(page + 1) + " of "
                                           + std::to_string(pages) + "...");
                           // decoded owns the pictures, so the raw pointers in shown stay valid
                           // until paintPage returns; the result of paintPage goes back to
                           // RunPrintJob.
                           const PagePictures decoded = pictures.take(page);
                           std::vector<const CIDImage *> shown;
                           for (const auto &picture : decoded)
                               shown.push_back(picture.get());
                           return document.paintPage(painter, page, shown, true);
                       });
}

} // namespace vmk
