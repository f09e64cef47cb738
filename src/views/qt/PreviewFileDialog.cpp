/*
 * Extends Qt's own file dialog with a side panel holding a preview check box, a fixed-size picture
 * frame and a size label. currentChanged drives previewFile, which decodes the file through
 * DecodeForPreview, fits it into the 200 by 150 frame and shows it with its real size, or shows a
 * crossed-out placeholder with "No Photo". Entering a folder clears the preview. Switching the
 * check box off clears the preview, and switching it on previews the first selected file. m_shown
 * and m_decodedSize follow what the panel shows, so callers can read them.
 */
#include "views/qt/PreviewFileDialog.h"

#include "images/qt/ImageDrawing.h"
#include "platform/qt/WaitCursor.h"
#include "views/FilePreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vmk {
namespace {

const QString kNoPhotoText = QStringLiteral("No Photo");

// Shown for a file that is no readable picture: an empty frame crossed out.
QImage NoPictureImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(QColor(192, 192, 192));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // An 80 by 60 box centred in the image; in the 200 by 150 frame its corner is at (60, 45).
    const QRect frame(width / 2 - 40, height / 2 - 30, 80, 60);
    painter.fillRect(frame, Qt::white);
    painter.setPen(QPen(QColor(128, 128, 128), 2));
    painter.drawRect(frame);
    painter.setPen(QPen(QColor(192, 0, 0), 3));
    painter.drawLine(frame.topLeft(), frame.bottomRight());
    painter.drawLine(frame.topRight(), frame.bottomLeft());
    return image;
}

} // namespace

PreviewFileDialog::PreviewFileDialog(QWidget *parent, const QString &title,
                                     const QString &directory, const QString &filter)
    : QFileDialog(parent, title, directory, filter)
{
    setObjectName(QStringLiteral("PreviewFileDialog"));
    // The system's own dialog cannot take the preview.
    setOption(QFileDialog::DontUseNativeDialog);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PreviewPanel"));
    m_enabled = new QCheckBox(QStringLiteral("&Preview"), panel);
    m_enabled->setObjectName(QStringLiteral("PreviewCheck"));
    m_enabled->setChecked(true);
    m_preview = new QLabel(panel);
    m_preview->setObjectName(QStringLiteral("PreviewPicture"));
    m_preview->setFrameShape(QFrame::Box);
    m_preview->setLineWidth(1);
    m_preview->setAlignment(Qt::AlignCenter);
    // Two pixels more than the picture area, for the one-pixel box frame on each side.
    m_preview->setFixedSize(kPreviewWidth + 2, kPreviewHeight + 2);
    m_size = new QLabel(panel);
    m_size->setObjectName(QStringLiteral("PreviewSize"));
    m_size->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Kept two lines tall, so the two-line size text does not make the panel jump.
    m_size->setMinimumHeight(2 * m_size->fontMetrics().height());
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(6, 0, 0, 0);
    column->addWidget(m_enabled);
    column->addWidget(m_preview);
    column->addWidget(m_size);
    column->addStretch();

    // The dialog drawn by Qt lays itself out in a grid: the panel becomes its last column.
    if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addWidget(panel, 0, grid->columnCount(), grid->rowCount(), 1);

    connect(this, &QFileDialog::currentChanged, this, &PreviewFileDialog::previewFile);
    connect(this, &QFileDialog::directoryEntered, this, &PreviewFileDialog::clearPreview);
    connect(m_enabled, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) {
            clearPreview();
            return;
        }
        // When switched on with nothing selected, the preview stays empty.
        const QStringList chosen = selectedFiles();
        if (!chosen.isEmpty())
            previewFile(chosen.first());
    });
}

bool PreviewFileDialog::previewEnabled() const
{
    return m_enabled->isChecked();
}

void PreviewFileDialog::setPreviewEnabled(bool enabled)
{
    m_enabled->setChecked(enabled);
}

QString PreviewFileDialog::sizeText() const
{
    return m_size->text();
}

void PreviewFileDialog::clearPreview()
{
    m_shown = QImage();
    // Reset with the picture, so decodedSize reads empty whenever the frame is empty.
    m_decodedSize = {};
    m_preview->clear();
    m_size->clear();
}

void PreviewFileDialog::showPicture(const QImage &picture)
{
    m_shown = picture;
    m_preview->setPixmap(QPixmap::fromImage(picture));
}

void PreviewFileDialog::previewFile(const QString &path)
{
    if (!previewEnabled())
        return;
    // Folders and empty paths empty the preview instead of being decoded.
    if (path.isEmpty() || QFileInfo(path).isDir()) {
        clearPreview();
        return;
    }
    WaitCursor cursor;
    CIDImage picture;
    const FilePreview preview = DecodeForPreview(path.toStdString(), picture);
    // An unreadable file shows the placeholder and leaves no decoded size.
    if (!preview.decoded) {
        m_decodedSize = {};
        showPicture(NoPictureImage(kPreviewWidth, kPreviewHeight));
        m_size->setText(kNoPhotoText);
        return;
    }
    // Recorded before fitting, so it is the size the decoder produced; the size text below shows
    // preview.realSize instead.
    m_decodedSize = {picture.Width(), picture.Height()};
    // Fitted into the frame keeping its proportions, and centred in it.
    if (picture.FitWithin(kPreviewWidth, kPreviewHeight, true) != codec::kOk) {
        showPicture(NoPictureImage(kPreviewWidth, kPreviewHeight));
        m_size->setText(kNoPhotoText);
        return;
    }
    showPicture(ToQImage(picture));
    m_size->setText(
        QString::asprintf("%d x %d\nPixels", preview.realSize.width, preview.realSize.height));
}

} // namespace vmk
