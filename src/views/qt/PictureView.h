#pragma once

// The preview pane beside the photo list: the current photo fitted to the pane (or at the
// full-screen size, scrolled), with a caption band made of its information, or a text telling
// why there is nothing to show. The photo is decoded and resampled once per photo and pane size;
// painting only copies the prepared picture.

#include "images/CIDImage.h"
#include "views/PreviewGeometry.h"

#include <QAbstractScrollArea>
#include <QFont>

namespace vmk {

class Catalogue;
class DirectoryInfo;
struct FontRecord;
class UserPrompt;

// The caption font of a font record ("PictureFont", also "SlideShowFont"): the program's own font
// when the record is unset or its face is not to be had.
QFont CaptionFontOf(const FontRecord &record);

class PictureView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static const QString kNoDatabaseText;
    static const QString kEmptyDatabaseText;
    static const QString kNoPhotoText;

    explicit PictureView(UserPrompt &prompt, QWidget *parent = nullptr);
    ~PictureView() override;

    // The program's catalogue, open or not (nullptr: none at all). Forgets the photo shown.
    void setCatalogue(Catalogue *catalogue);
    // The photo list's view mode (0, 1 thumbnails only; 2, 3 with columns): it decides whether
    // there is a caption.
    void setViewMode(int mode);
    int viewMode() const { return m_viewMode; }
    // While a slide show owns the screen, or the program is closing, photos are not shown.
    void setSuspended(bool suspended) { m_suspended = suspended; }

    DirectoryInfo *currentPhoto() const { return m_photo; }
    // The picture as it is painted (empty when there is none).
    const CIDImage &picture() const { return m_picture; }
    const QString &captionText() const { return m_caption; }
    int captionHeight() const { return m_captionHeight; }
    const QFont &captionFont() const { return m_captionFont; }
    // The text shown when there is no photo: no catalogue open, an empty catalogue, no photo
    // selected; empty when a photo is current.
    QString emptyText() const;
    // The area the picture and its caption are laid out in, and whether it scrolls.
    PreviewScroll scrollSizes() const;

public Q_SLOTS:
    // Shows the photo (nullptr: none) with the options of the catalogue.
    void showPhoto(vmk::DirectoryInfo *photo);
    // Shows the current photo again: after its picture, the options or the caption font changed.
    void reload();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    bool catalogueOpen() const;
    void readOptions();
    void buildCaption();
    void measureCaption();
    void prepare();
    void updateScrollSizes();
    PictureSize paneSize() const;

    UserPrompt &m_prompt;
    Catalogue *m_catalogue = nullptr;
    DirectoryInfo *m_photo = nullptr;
    CIDImage m_source; // the rendition as decoded
    CIDImage m_picture; // as shown
    QString m_caption;
    int m_captionHeight = 0;
    QFont m_captionFont;
    bool m_fontReady = false;
    PreviewSettings m_settings;
    bool m_highQuality = false;
    int m_viewMode = 3;
    bool m_suspended = false;
};

} // namespace vmk
