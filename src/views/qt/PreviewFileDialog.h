#pragma once

// The program's file-open dialog for pictures: the ordinary file dialog with a preview of the
// file under the cursor beside it, and the picture's size in pixels under the preview. The
// preview can be switched off with its check box.

#include "images/CIDImage.h"

#include <QFileDialog>
#include <QImage>

class QCheckBox;
class QLabel;

namespace vmk {

class PreviewFileDialog : public QFileDialog
{
    Q_OBJECT

public:
    // The inside of the preview's frame.
    static constexpr int kPreviewWidth = 200;
    static constexpr int kPreviewHeight = 150;

    PreviewFileDialog(QWidget *parent, const QString &title, const QString &directory = {},
                      const QString &filter = {});

    bool previewEnabled() const;
    void setPreviewEnabled(bool enabled);
    // "<width> x <height>\nPixels" with the picture's real size, "No Photo", or empty.
    QString sizeText() const;
    // The picture the preview shows (null when empty).
    const QImage &previewImage() const { return m_shown; }
    // The size the file was decoded at for the preview.
    PictureSize decodedSize() const { return m_decodedSize; }

public Q_SLOTS:
    // Previews the file (a folder or an empty path empties the preview); nothing while the
    // preview is off.
    void previewFile(const QString &path);
    void clearPreview();

private:
    void showPicture(const QImage &picture);

    QCheckBox *m_enabled = nullptr;
    QLabel *m_preview = nullptr;
    QLabel *m_size = nullptr;
    QImage m_shown;
    PictureSize m_decodedSize;
};

} // namespace vmk
