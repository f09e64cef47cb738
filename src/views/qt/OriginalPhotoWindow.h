#pragma once

// The window of "View Original Photo": the photo's original (or the rendition that stands for
// it) fitted into a window of its own. Several can be open; each keeps its own copy of the
// picture, so it outlives the photo's record.

#include "images/CIDImage.h"

#include <QWidget>

namespace vmk {

class Catalogue;
class DirectoryInfo;
class UserPrompt;

class OriginalPhotoWindow final : public QWidget
{
    Q_OBJECT

public:
    // Loads the photo's original and shows a window for it (deleted when closed). nullptr, after
    // telling the user, when the photo has no picture that can be read.
    static OriginalPhotoWindow *Open(Catalogue &catalogue, DirectoryInfo &photo, UserPrompt &prompt,
                                     QWidget *owner);

    // Takes the picture, which is emptied.
    OriginalPhotoWindow(CIDImage &picture, const QString &photoName, bool highQuality,
                        QWidget *owner = nullptr);

    const CIDImage &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CIDImage m_picture;
    bool m_highQuality;
};

} // namespace vmk
