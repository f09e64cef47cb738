/*
 * Runs the photo information dialog as the import's defaults step and copies the name and values
 * the user left back into ImportDefaults. A single file opens the dialog in AddFile mode with its
 * picture and its import date. Several files open it in Defaults mode, and a captured picture in
 * AddCaptured mode. Both ask functions first wait, under a busy cursor, for the catalogue's list
 * builders.
 */
#include "infoedit/qt/ImportDefaultsStep.h"

#include "acquire/CapturedPhoto.h"
#include "acquire/PhotoImport.h"
#include "catalogue/Catalogue.h"
#include "images/CIDImage.h"
#include "infoedit/qt/PhotoInfoDialog.h"
#include "platform/qt/WaitCursor.h"
#include "renditions/Renditions.h"
#include "shell/CatalogueSession.h"

#include <chrono>

namespace vmk {

// Callers of the captured step compare against the kAdd codes, while the dialog returns kInfo
// codes; the assert keeps the two sets equal.
static_assert(kAddSaveAndExit == kInfoSaveAndExit && kAddSaveAndNext == kInfoSaveAndNext
              && kAddCancel == kInfoCancel);

bool AskImportDefaults(QWidget *owner, Catalogue &catalogue, ImportDefaults &defaults)
{
    InfoSubject subject;
    subject.name = defaults.name;
    subject.values = defaults.values;
    subject.title = QString::fromStdString(defaults.title);
    // The picture lives in this frame, so subject.picture, which points at it, stays valid through
    // dialog.exec below.
    CIDImage picture;
    {
        const WaitCursor wait;
        // The selection pages read the columns' lists.
        catalogue.waitForBuilders(std::chrono::seconds(10));
        if (defaults.singleFile && !defaults.file.empty()) {
            if (LoadPictureFile(defaults.file, picture))
                subject.picture = &picture;
            // The import date is appended after the defaults' own values.
            if (const std::optional<Attribute> date = ImportDateDefault(catalogue, defaults.file))
                subject.values.push_back(*date);
        }
    }
    PhotoInfoDialog dialog(catalogue, defaults.singleFile ? InfoMode::AddFile : InfoMode::Defaults,
                           std::move(subject), owner);
    // On cancel, defaults is left exactly as it came in.
    if (dialog.exec() == kInfoCancel)
        return false;
    defaults.name = dialog.name();
    defaults.values = dialog.values();
    return true;
}

std::function<bool(ImportDefaults &)> ImportDefaultsStep(QWidget *owner, CatalogueSession &session)
{
    // The session is captured by reference and its catalogue is looked up on each call, so the
    // session must outlive the returned function.
    return [owner, &session](ImportDefaults &defaults) {
        return AskImportDefaults(owner, session.catalogue(), defaults);
    };
}

int AskCapturedDefaults(QWidget *owner, Catalogue &catalogue, ImportDefaults &defaults)
{
    InfoSubject subject;
    subject.name = defaults.name;
    subject.values = defaults.values;
    subject.picture = defaults.picture;
    subject.title = QString::fromStdString(defaults.title);
    {
        const WaitCursor wait;
        catalogue.waitForBuilders(std::chrono::seconds(10));
    }
    PhotoInfoDialog dialog(catalogue, InfoMode::AddCaptured, std::move(subject), owner);
    const int answer = dialog.exec();
    if (answer == kInfoCancel)
        return kAddCancel;
    defaults.name = dialog.name();
    defaults.values = dialog.values();
    // Any answer other than Cancel or Save and Exit is reported as Save and Next.
    return answer == kInfoSaveAndExit ? kAddSaveAndExit : kAddSaveAndNext;
}

std::function<int(ImportDefaults &)> CapturedDefaultsStep(QWidget *owner, CatalogueSession &session)
{
    return [owner, &session](ImportDefaults &defaults) {
        return AskCapturedDefaults(owner, session.catalogue(), defaults);
    };
}

} // namespace vmk
