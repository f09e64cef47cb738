/*
 * Connects a window's copy, paste and drag and drop to the open catalogue. Copy renders the
 * current photo at a chosen size and puts it on the clipboard both as an image and as a block that
 * names the catalogue and the photo. Paste and drops are read into an Offer, and take dispatches
 * on its kind: it imports files, copies photos from another catalogue or adds a single picture.
 * InstallClipboardCommands creates the object as a child of the window, binds the copy and paste
 * commands to it and filters the window's drag events through it.
 */
#include "acquire/qt/ClipboardCommands.h"

#include "acquire/qt/CopySizeDialog.h"
#include "acquire/qt/DuplicateNameDialog.h"
#include "acquire/qt/MimeOffer.h"
#include "acquire/qt/PictureAdder.h"
#include "catalogue/exchange/DatabaseExchange.h"
#include "images/CIDImage.h"
#include "images/ImageFormat.h"
#include "images/qt/ImageDrawing.h"
#include "platform/CommandHost.h"
#include "platform/CommandIds.h"
#include "platform/Progress.h"
#include "platform/UserPrompt.h"
#include "platform/qt/WaitCursor.h"
#include "shell/CatalogueSession.h"
#include "store/BlockFile.h"
#include "views/DragBlock.h"
#include "views/qt/PhotoBrowser.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

namespace vmk {
namespace {

// The drop copy's lines go to the status bar; it runs to its end.
class StatusProgress final : public Progress
{
public:
    explicit StatusProgress(CommandHost &host)
        : m_host(host)
    { }
    void report(const std::string &text) override { m_host.showStatusText(text); }
    // Never cancelled, so a drop's copy cannot be stopped partway.
    bool cancelled() override { return false; }

private:
    CommandHost &m_host;
};

bool Takes(OfferKind kind)
{
    // Only these kinds lead to work; a drop of any other kind is refused.
    return kind == OfferKind::Files || kind == OfferKind::Photos || kind == OfferKind::Picture;
}

} // namespace

std::unique_ptr<QMimeData> ClipboardData(const CIDImage &picture, const std::string &cataloguePath,
                                         const std::string &photoName)
{
    auto mime = std::make_unique<QMimeData>();
    // Qt serves the picture as every image type it writes (image/png, image/jpeg, ...).
    mime->setImageData(ToQImage(picture));
    // BuildDragBlock takes a list of names; when it yields nothing, the clipboard holds only the
    // image.
    const std::string names[] = {photoName};
    if (const auto block = BuildDragBlock(cataloguePath, names))
        mime->setData(QString::fromLatin1(kImageCopyFormat),
                      QByteArray(reinterpret_cast<const char *>(block->data()),
                                 static_cast<qsizetype>(block->size())));
    return mime;
}

ClipboardCommands::ClipboardCommands(CommandHost &host, QWidget *window, CatalogueSession &session,
                                     PhotoBrowser &browser, UserPrompt &prompt,
                                     ImportCommandHooks hooks,
                                     std::shared_ptr<CapturedSeries> series)
    : QObject(window)
    , m_host(host)
    , m_window(window)
    , m_session(session)
    , m_browser(browser)
    , m_prompt(prompt)
    , m_hooks(std::move(hooks))
    , m_series(std::move(series))
{ }

bool ClipboardCommands::copyCurrent(const CopySize &size)
{
    DirectoryInfo *photo = m_browser.currentPhoto();
    // Returns false without telling the user; copy prompts only when there is no current photo.
    if (photo == nullptr || !m_session.isOpen())
        return false;
    CIDImage picture;
    {
        const WaitCursor wait;
        if (!ClipboardPicture(m_session.catalogue().file(), *photo, size, picture))
            return false;
    }
    QApplication::clipboard()->setMimeData(
        ClipboardData(picture, m_session.catalogue().file().path(), photo->name).release());
    return true;
}

void ClipboardCommands::copy()
{
    if (m_browser.currentPhoto() == nullptr) {
        m_prompt.tell(std::string(kNoPhotoToCopy), PromptIcon::Information);
        return;
    }
    CopySizeDialog dialog(m_window);
    if (dialog.exec() == QDialog::Accepted)
        copyCurrent(dialog.chosen());
}

bool ClipboardCommands::writable() const
{
    return m_session.isOpen() && !m_session.readOnly();
}

Offer ClipboardCommands::read(const QMimeData &mime, bool ownDrag) const
{
    return ReadMimeOffer(mime, m_session.catalogue().file().path(), ownDrag);
}

void ClipboardCommands::paste()
{
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    // Does nothing at all when the clipboard is empty or the catalogue cannot be written.
    if (mime != nullptr && writable())
        take(read(*mime, false), true);
}

bool ClipboardCommands::take(const Offer &offer, bool fromClipboard)
{
    switch (offer.kind) {
    case OfferKind::Files:
        importFiles(offer.files);
        m_host.refreshCommandStates();
        return true;
    case OfferKind::Photos:
        copyPhotos(offer.block);
        m_host.refreshCommandStates();
        return true;
    case OfferKind::Picture:
        addPicture(offer.pictureBytes);
        m_host.refreshCommandStates();
        return true;
    case OfferKind::NoPhotoFiles:
        if (fromClipboard)
            m_prompt.tell(std::string(kNoPhotoFilesToPaste), PromptIcon::Information);
        return false;
    case OfferKind::OwnDrag:
    case OfferKind::None:
        break;
    }
    return false;
}

void ClipboardCommands::importFiles(const std::vector<std::filesystem::path> &files)
{
    // Brings the window to the front before the import opens its dialogs.
    if (m_window) {
        m_window->raise();
        m_window->activateWindow();
    }
    ImportCommand(m_window, m_session, m_prompt, m_hooks)
        .importFiles(files, std::string(kDropTitle), std::string(kDropDefaultsTitle));
    m_host.showStatusText({});
    m_host.showStatusText("Ready");
}

void ClipboardCommands::addPicture(const std::vector<std::uint8_t> &bytes)
{
    CIDImage image;
    // The format is judged from the bytes themselves; data that loads to an empty image is refused
    // as well.
    if (image.LoadMemory(bytes.data(), bytes.size(), FormatFromContent(bytes)) != codec::kOk
        || image.IsEmpty()) {
        m_prompt.tell(std::string(kNotAPhotoFile), PromptIcon::Error);
        return;
    }
    PictureAdder(m_window, m_session, m_prompt, m_hooks, m_series)
        .AddPhotoFromImage(image, {}, std::string(kDropTitle));
}

void ClipboardCommands::copyPhotos(const DragContents &block)
{
    const LongOperation running(m_host);
    StatusProgress progress(m_host);
    DialogDuplicateQuestion dialog(m_window);
    // When m_question is set, it answers the duplicate-name questions, and the dialog is never
    // shown.
    DuplicateQuestion &question = m_question != nullptr ? *m_question : dialog;
    ExchangeHooks hooks;
    // Only the added and removing hooks are passed to the exchange.
    hooks.added = m_hooks.photoAdded;
    hooks.removing = m_hooks.photoRemoving;
    CopyDroppedPhotos(m_session.catalogue(), block.cataloguePath, block.names, progress, m_prompt,
                      question, hooks);
    m_host.showStatusText({});
}

bool ClipboardCommands::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    // The cast holds for all three types, since QDragEnterEvent and QDragMoveEvent derive from
    // QDropEvent.
    auto *drop = static_cast<QDropEvent *>(event);
    // A drag from this window (or anywhere in this program) does nothing.
    const bool ownDrag = drop->source() != nullptr;
    const QMimeData *mime = drop->mimeData();
    // Returning true consumes the event, so the window itself never handles the drag.
    if (mime == nullptr || !writable() || ownDrag) {
        drop->ignore();
        return true;
    }
    if (type != QEvent::Drop) {
        // Only the formats are looked at while the drag moves; the data is read on the drop.
        const bool offered = mime->hasUrls()
            || mime->hasFormat(QString::fromUtf8(kGnomeFilesFormat.data()))
            || mime->hasFormat(QString::fromLatin1(kImageCopyFormat)) || mime->hasImage()
            || std::any_of(std::begin(kPictureFormats), std::end(kPictureFormats),
                           [mime](std::string_view f) {
                               return mime->hasFormat(QString::fromUtf8(f.data()));
                           });
        if (offered)
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    // ownDrag is passed as false, since a drag of this program's own was already refused above.
    const Offer offer = read(*mime, false);
    if (!Takes(offer.kind)) {
        drop->ignore();
        return true;
    }
    // The drop is accepted as a copy, so the source never removes its data as it would after a
    // move.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    // The drag's source waits for the answer: the work runs once the drop has returned.
    QMetaObject::invokeMethod(
        this, [this, offer] { take(offer, false); }, Qt::QueuedConnection);
    return true;
}

ClipboardCommands *InstallClipboardCommands(CommandHost &host, QWidget *window,
                                            CatalogueSession &session, PhotoBrowser &browser,
                                            UserPrompt &prompt, ImportCommandHooks hooks,
                                            std::shared_ptr<CapturedSeries> series)
{
    // The caller's hooks are wrapped with the window's own before the commands get them.
    hooks = WindowImportHooks(host, window, browser, std::move(hooks));
    // Owned by the window as its QObject parent; the command handlers hold only this raw pointer.
    auto *commands = new ClipboardCommands(host, window, session, browser, prompt, std::move(hooks),
                                           std::move(series));
    host.setHandler(cmd::kCopy, [commands] { commands->copy(); });
    host.setHandler(cmd::kPaste, [commands] { commands->paste(); });
    // Without this call the window would receive no drag events for the filter to see.
    window->setAcceptDrops(true);
    window->installEventFilter(commands);
    return commands;
}

} // namespace vmk
