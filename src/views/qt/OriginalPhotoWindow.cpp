/*
 * Opens a separate window that shows one photo's full picture. Open loads the picture through the
 * catalogue's rendition store under a wait cursor. On failure it warns the user and returns
 * nullptr; otherwise it builds the window, which takes the loaded picture. Each paint fills the
 * window dark blue and draws the picture fitted into it, with the resampling quality taken from a
 * catalogue option.
 */
#include "views/qt/OriginalPhotoWindow.h"

#include "catalogue/Catalogue.h"
#include "catalogue/OptionKeys.h"
#include "images/qt/ImageDrawing.h"
#include "platform/UserPrompt.h"
#include "renditions/Renditions.h"
#include "store/BlockFile.h"
#include "store/DirectoryInfo.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>

namespace vmk {
namespace {

const QColor kBackground(0, 0, 64);

} // namespace

OriginalPhotoWindow *OriginalPhotoWindow::Open(Catalogue &catalogue, DirectoryInfo &photo,
                                               UserPrompt &prompt, QWidget *owner)
{
    CIDImage picture;
    std::string noFile;
    RenditionStore store{catalogue.file(), ReadStoragePolicy(catalogue.options()), prompt};
    bool loaded = false;
    {
        // The wait cursor is shown only for the load and is restored before any message appears.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        loaded = LoadForEdit(store, photo, picture, noFile, true) && !picture.IsEmpty();
        QApplication::restoreOverrideCursor();
    }
    if (!loaded) {
        std::string text = "Unable to show the original photo of " + photo.name;
        // When the file has a last error, it goes on a second line of the warning.
        if (!catalogue.file().lastError().empty())
            text += "\n" + catalogue.file().lastError();
        prompt.tell(std::move(text), PromptIcon::Warning);
        return nullptr;
    }
    const bool highQuality = IntOption(catalogue.options(), option::kResizeOriginalImage) != 0;
    auto *window =
        new OriginalPhotoWindow(picture, QString::fromStdString(photo.name), highQuality, owner);
    window->show();
    return window;
}

OriginalPhotoWindow::OriginalPhotoWindow(CIDImage &picture, const QString &photoName,
                                         bool highQuality, QWidget *owner)
    : QWidget(owner, Qt::Window)
    , m_highQuality(highQuality)
{
    // The picture moves into the window and the caller's image is left empty.
    m_picture.TakeFrom(picture);
    setObjectName(QStringLiteral("OriginalPhotoWindow"));
    // The window deletes itself on close, so the pointer Open returns is dangling once the user
    // closes it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Original Photo (") + photoName + QStringLiteral(")"));
    // Painted whole on every paint: no background erase before it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(500, 400);
    const QScreen *screen = owner != nullptr ? owner->screen() : QApplication::primaryScreen();
    // Placed at the top-left of the owner's screen's available area, or of the primary screen when
    // there is no owner, or at 0,0 when there is no screen.
    move(screen != nullptr ? screen->availableGeometry().topLeft() : QPoint(0, 0));
}

void OriginalPhotoWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    // The fitted copy is kept in the picture, so only a new size resamples.
    DrawFitted(m_picture, &painter, rect(), m_highQuality);
}

} // namespace vmk
