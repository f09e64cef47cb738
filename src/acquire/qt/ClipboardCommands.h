#pragma once

// "&Copy" and "Paste" and the main window as a drop target. Copy puts the current photo on the
// clipboard as a picture at a chosen size, with the block naming it. Paste and a drop take what
// the data brings (see ReadOffer): photo files through the add dialog or the multi-file import,
// photos dragged from another running program copied from its catalogue, a picture through the
// add dialog.

#include "acquire/CapturedPhoto.h"
#include "acquire/ClipboardCopy.h"
#include "acquire/OfferedData.h"
#include "acquire/qt/ImportCommand.h"

#include <memory>

#include <QObject>
#include <QPointer>

class QMimeData;
class QWidget;

namespace vmk {

class CatalogueSession;
class CIDImage;
class CommandHost;
class DuplicateQuestion;
class PhotoBrowser;
class UserPrompt;

inline constexpr std::string_view kDropTitle = "Drag and Drop Operation";
inline constexpr std::string_view kDropDefaultsTitle = "Defaults for Drag and Drop Photos";
inline constexpr std::string_view kNoPhotoFilesToPaste = "No photo files on clipboard to paste";

// What Copy puts on the clipboard: the picture and the block naming the photo.
std::unique_ptr<QMimeData> ClipboardData(const CIDImage &picture, const std::string &cataloguePath,
                                         const std::string &photoName);

class ClipboardCommands final : public QObject
{
    Q_OBJECT

public:
    // hooks as for the import (filled for the window); series is what the window keeps between
    // added pictures.
    ClipboardCommands(CommandHost &host, QWidget *window, CatalogueSession &session,
                      PhotoBrowser &browser, UserPrompt &prompt, ImportCommandHooks hooks,
                      std::shared_ptr<CapturedSeries> series);

    // Copy after its dialog: false when there is no picture to copy.
    bool copyCurrent(const CopySize &size);
    void copy();
    void paste();
    // What a paste (fromClipboard) or a drop brings; false when it holds nothing taken.
    bool take(const Offer &offer, bool fromClipboard);
    // The duplicate question of the next drop copies; absent: the duplicate-name dialog.
    void setDuplicateQuestion(DuplicateQuestion *question) { m_question = question; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool writable() const;
    Offer read(const QMimeData &mime, bool ownDrag) const;
    void importFiles(const std::vector<std::filesystem::path> &files);
    void addPicture(const std::vector<std::uint8_t> &bytes);
    void copyPhotos(const DragContents &block);

    CommandHost &m_host;
    QPointer<QWidget> m_window;
    CatalogueSession &m_session;
    PhotoBrowser &m_browser;
    UserPrompt &m_prompt;
    ImportCommandHooks m_hooks;
    std::shared_ptr<CapturedSeries> m_series;
    DuplicateQuestion *m_question = nullptr;
};

// Registers Copy and Paste with the main window and makes window a drop target; the object lives
// as long as the window.
ClipboardCommands *InstallClipboardCommands(CommandHost &host, QWidget *window,
                                            CatalogueSession &session, PhotoBrowser &browser,
                                            UserPrompt &prompt, ImportCommandHooks hooks,
                                            std::shared_ptr<CapturedSeries> series);

} // namespace vmk
