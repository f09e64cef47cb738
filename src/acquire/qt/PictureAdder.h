#pragma once

// One picture in memory made a photo through the add dialog (`AddPhotoFromImage`): from a file
// (the import's single-file step, dropped and pasted files) or without one (a pasted picture, a
// scan), where the name and date follow the last picture added this way.

#include "acquire/CapturedPhoto.h"
#include "acquire/qt/ImportCommand.h"

#include <filesystem>
#include <memory>
#include <string>

#include <QPointer>

class QWidget;

namespace vmk {

class CatalogueSession;
class CIDImage;
class ScannedOriginal;
class UserPrompt;

class PictureAdder
{
public:
    // series is what the main window keeps between pictures until the program ends; an adder
    // of files alone needs none.
    PictureAdder(QWidget *owner, CatalogueSession &session, UserPrompt &prompt,
                 ImportCommandHooks hooks,
                 std::shared_ptr<CapturedSeries> series = std::make_shared<CapturedSeries>());

    // With a path: the add dialog for that file, then the file imported under the dialog's name.
    // Without one: the picture stored as a new photo. Returns the dialog's answer (kAddCancel,
    // kAddSaveAndExit, kAddSaveAndNext) or kAddFailed when nothing could be added. scanned, for
    // a scan, is its original encoded while it was read.
    int AddPhotoFromImage(CIDImage &image, const std::filesystem::path &path,
                          const std::string &title, ScannedOriginal *scanned = nullptr);

    CapturedSeries &series() { return *m_series; }

private:
    int addFile(const std::filesystem::path &path, const std::string &title);
    int addPicture(CIDImage &image, const std::string &title, ScannedOriginal *scanned);

    QPointer<QWidget> m_owner;
    CatalogueSession &m_session;
    UserPrompt &m_prompt;
    ImportCommandHooks m_hooks;
    std::shared_ptr<CapturedSeries> m_series;
};

} // namespace vmk
