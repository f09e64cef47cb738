/*
 * Shows one catalogue photo in a scrollable pane. showPhoto clears what was shown, reads the
 * caption font once per catalogue (until setCatalogue or reload resets m_fontReady), reads the
 * view options, decodes the photo's viewing rendition into m_source, then builds and measures the
 * caption and calls prepare. prepare resamples m_source into m_picture for the pane size and
 * caption height and resets the scroll ranges. A resize measures the caption again and either
 * prepares again or only updates the scroll ranges. paintEvent only places the prepared picture
 * and caption band, or draws the empty-pane text. While m_suspended is set, showPhoto, resizes and
 * mode changes leave everything as it is.
 */
#include "views/qt/PictureView.h"

#include "catalogue/Catalogue.h"
#include "catalogue/OptionKeys.h"
#include "images/qt/ImageDrawing.h"
#include "platform/UserPrompt.h"
#include "platform/qt/WaitCursor.h"
#include "renditions/Renditions.h"
#include "store/BlockFile.h"
#include "store/DirectoryInfo.h"
#include "views/FontRecord.h"
#include "views/PreviewCaption.h"

#include <QApplication>
#include <QFontInfo>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace vmk {
namespace {

// The same colour fills the viewport through its palette and the laid-out area in paintEvent, so
// the part beyond the picture matches the rest of the pane.
const QColor kBackground(0, 0, 64);
// The four lines that start the caption band, top first.
const QColor kBandLines[] = {QColor(255, 255, 255), QColor(128, 128, 128), QColor(128, 128, 128),
                             QColor(64, 64, 64)};
// Must equal the size of kBandLines: measureCaption adds this many pixels to the caption height,
// and paintEvent draws one line per entry before the text.
constexpr int kBandLineCount = 4;
// Shared by measureCaption and paintEvent, so the measured height is the height of the text as it
// is drawn.
constexpr int kCaptionFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
constexpr int kMaxFontPixels = 400;

} // namespace

// The record's height is taken as its magnitude and clamped to 1..400 pixels, and weight 0 means
// 400, the normal weight; for example height -16 and weight 0 give a 16-pixel normal font, and
// height 900 gives 400 pixels.
QFont CaptionFontOf(const FontRecord &record)
{
    const QFont system = QApplication::font();
    if (!record.isSet() || record.face.empty())
        return system;
    const QString face = QString::fromStdString(record.face);
    QFont font(face);
    font.setPixelSize(
        std::clamp(record.height < 0 ? -record.height : record.height, 1, kMaxFontPixels));
    font.setWeight(
        static_cast<QFont::Weight>(std::clamp(record.weight == 0 ? 400 : record.weight, 1, 1000)));
    font.setItalic(record.italic);
    font.setUnderline(record.underline);
    // QFontInfo names the family actually matched; if it differs from the requested face (ignoring
    // case), the face was substituted, so the program's own font is used instead.
    if (QFontInfo(font).family().compare(face, Qt::CaseInsensitive) != 0)
        return system;
    return font;
}

const QString PictureView::kNoDatabaseText = QStringLiteral(
    "No database is open\n\nSelect \"File-->New Database\" or \"File-->Open Existing\" to start");
const QString PictureView::kEmptyDatabaseText =
    QStringLiteral("New empty database\n\nSelect \"File-->Import\" to add photos to your database");
const QString PictureView::kNoPhotoText = QStringLiteral("No photo selected");

// Scroll bars stay off until readOptions chooses them for a photo; the caption font starts as the
// program's font until a photo reads the catalogue's font option.
PictureView::PictureView(UserPrompt &prompt, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_prompt(prompt)
{
    setObjectName(QStringLiteral("PreviewPane"));
    setFrameShape(QFrame::NoFrame);
    // Clicks leave the keyboard with the list; F6 and Tab still reach the pane for scrolling.
    setFocusPolicy(Qt::TabFocus);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, kBackground);
    palette.setColor(QPalette::WindowText, Qt::white);
    viewport()->setPalette(palette);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
    setMinimumSize(1, 1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_captionFont = QApplication::font();
}

PictureView::~PictureView() = default;

void PictureView::setCatalogue(Catalogue *catalogue)
{
    // Clearing m_fontReady makes the next photo shown read the font option from this catalogue.
    m_catalogue = catalogue;
    m_fontReady = false;
    showPhoto(nullptr);
}

// The mode decides whether a caption is shown, and the caption height changes the box the picture
// is fitted into, so both the caption and the picture are rebuilt.
void PictureView::setViewMode(int mode)
{
    if (mode == m_viewMode)
        return;
    m_viewMode = mode;
    if (m_photo != nullptr && !m_suspended) {
        buildCaption();
        prepare();
    }
}

bool PictureView::catalogueOpen() const
{
    return m_catalogue != nullptr && m_catalogue->file().isOpen();
}

QString PictureView::emptyText() const
{
    // Checked in this order, so a catalogue that is not open shows the no-database text even when
    // a photo pointer is still held.
    if (!catalogueOpen())
        return kNoDatabaseText;
    if (m_catalogue->file().photos().empty())
        return kEmptyDatabaseText;
    if (m_photo == nullptr)
        return kNoPhotoText;
    return {};
}

void PictureView::showPhoto(DirectoryInfo *photo)
{
    if (m_suspended)
        return;
    // Everything from the previous photo goes first, so a photo without a rendition leaves only
    // the background and never the last picture.
    m_source.Clear();
    m_picture.Clear();
    m_caption.clear();
    m_captionHeight = 0;
    // Without an open catalogue no photo is kept, so paintEvent falls back to the no-database
    // text.
    m_photo = catalogueOpen() ? photo : nullptr;
    if (m_photo == nullptr) {
        updateScrollSizes();
        viewport()->update();
        return;
    }
    // The font option is read only once, at the first photo after setCatalogue or reload.
    if (!m_fontReady) {
        m_captionFont =
            CaptionFontOf(FontRecordOption(m_catalogue->options(), option::kPictureFont.name));
        m_fontReady = true;
    }
    // The options must be read before prepare, which depends on the fit and size settings they
    // set.
    readOptions();
    {
        WaitCursor cursor;
        // A photo without a viewing rendition stays empty: only the background is drawn.
        LoadForView(m_catalogue->file(), *m_photo, m_source);
    }
    buildCaption();
    prepare();
}

void PictureView::reload()
{
    m_fontReady = false;
    showPhoto(m_photo);
}

void PictureView::readOptions()
{
    const DatabaseOptions &options = m_catalogue->options();
    // In fit mode the picture is fitted into the pane, so no scroll bars are shown; otherwise they
    // appear only when the picture is larger than the pane.
    m_settings.fit = IntOption(options, option::kPvImageFit) != 0;
    m_settings.limitToDouble = IntOption(options, option::kPvResize2) != 0;
    m_settings.fullScreenFormat = IntOption(options, option::kSaveFullScreenFormat);
    m_highQuality = IntOption(options, option::kResizePictureView) != 0;
    const Qt::ScrollBarPolicy bars =
        m_settings.fit ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    setHorizontalScrollBarPolicy(bars);
    setVerticalScrollBarPolicy(bars);
}

void PictureView::buildCaption()
{
    // The caption is always measured again, so a caption that is hidden or empty sets the height
    // back to 0.
    m_caption.clear();
    if (m_photo != nullptr && catalogueOpen()
        && PreviewCaptionShown(m_viewMode, m_catalogue->options()))
        m_caption = QString::fromStdString(
            PreviewCaptionText(*m_photo, m_catalogue->options(), m_catalogue->columns()));
    measureCaption();
}

void PictureView::measureCaption()
{
    if (m_caption.isEmpty()) {
        m_captionHeight = 0;
        return;
    }
    const QFontMetrics metrics(m_captionFont);
    // The text wraps at the pane's width (at least 1), and the rectangle is given a very large
    // height so it does not limit the lines; for example two 15-pixel lines give 30 + 4 = 34.
    const QRect needed = metrics.boundingRect(QRect(0, 0, std::max(paneSize().width, 1), 1 << 20),
                                              kCaptionFlags, m_caption);
    m_captionHeight = needed.height() + kBandLineCount;
}

PictureSize PictureView::paneSize() const
{
    return {viewport()->width(), viewport()->height()};
}

void PictureView::prepare()
{
    m_picture.Clear();
    if (!m_source.IsEmpty()) {
        const PictureSize source{m_source.Width(), m_source.Height()};
        // No box means the full-screen size settings cannot be used: a warning is given and the
        // picture is shown at its decoded size.
        const std::optional<vmk::Box> box =
            PreviewTargetBox(source, paneSize(), m_captionHeight, m_settings);
        if (!box) {
            m_prompt.tell(std::string(kFullScreenSizesError), PromptIcon::Warning);
            m_picture.CopyFrom(m_source);
        } else if (PreviewResamples(source, *box, m_settings.fit)) {
            // FitWithinSize keeps the picture's proportions inside the box before resampling.
            const PictureSize shown =
                FitWithinSize(source.width, source.height, box->width, box->height);
            m_picture.CopyResized(m_source, shown.width, shown.height, m_highQuality);
        } else {
            m_picture.CopyFrom(m_source);
        }
    }
    // Runs even with an empty source, so the scroll ranges shrink and the empty-pane text is
    // repainted.
    updateScrollSizes();
    viewport()->update();
}

PreviewScroll PictureView::scrollSizes() const
{
    return PreviewScrollSizes(m_settings.fit, {m_picture.Width(), m_picture.Height()},
                              m_captionHeight, paneSize());
}

void PictureView::updateScrollSizes()
{
    const PreviewScroll scroll = scrollSizes();
    const PictureSize pane = paneSize();
    // The range is how far the extent exceeds the pane, and never below 0; for example an extent
    // 1600 wide in a 1000-wide pane scrolls from 0 to 600, and the range is 0..0 when the picture
    // does not scroll.
    horizontalScrollBar()->setRange(
        0, scroll.scrolls ? std::max(scroll.extent.width - pane.width, 0) : 0);
    verticalScrollBar()->setRange(
        0, scroll.scrolls ? std::max(scroll.extent.height - pane.height, 0) : 0);
    horizontalScrollBar()->setSingleStep(scroll.stepX);
    horizontalScrollBar()->setPageStep(scroll.stepX);
    verticalScrollBar()->setSingleStep(scroll.stepY);
    verticalScrollBar()->setPageStep(scroll.stepY);
}

bool PictureView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize && m_photo != nullptr && !m_suspended) {
        // The caption wraps at the pane's width; a filled pane is fitted again from the decoded
        // rendition, without reading the catalogue.
        const int before = m_captionHeight;
        measureCaption();
        // The target box depends on the pane size in fit mode and always on the caption height, so
        // only then is the picture resampled; otherwise only the scroll ranges follow the new
        // size.
        if (m_settings.fit || before != m_captionHeight)
            prepare();
        else
            updateScrollSizes();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void PictureView::scrollContentsBy(int, int)
{
    // Nothing is moved here: paintEvent reads the scroll bar values and draws from them.
    viewport()->update();
}

void PictureView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const PictureSize pane = paneSize();
    // A photo whose rendition could not be loaded also has an empty picture, but emptyText is then
    // empty, so only the background shows.
    if (m_picture.IsEmpty()) {
        const QString text = emptyText();
        if (!text.isEmpty()) {
            painter.setPen(Qt::white);
            painter.drawText(viewport()->rect(), Qt::AlignCenter | Qt::TextWordWrap, text);
        }
        return;
    }
    // Not filling, the area is the picture with its caption, but never less than the pane: the
    // caption was measured at the pane's width and must not be cut by a narrower picture.
    const PreviewScroll scroll = scrollSizes();
    const PictureSize area{std::max(scroll.extent.width, pane.width),
                           std::max(scroll.extent.height, pane.height)};
    // The painter is shifted by the scroll positions, so the layout below is in the coordinates of
    // the whole area.
    const QPoint origin(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    painter.translate(origin);
    painter.fillRect(QRect(0, 0, area.width, area.height), kBackground);
    const PictureSize shown{m_picture.Width(), m_picture.Height()};
    const PreviewPlacement place = PlacePreview(shown, m_captionHeight, area);
    Draw(m_picture, &painter, place.pictureX, place.pictureY, shown.width, shown.height);
    // Each band line is one pixel tall, taken from the top of the band; the text fills the rest of
    // the caption height below them.
    if (m_captionHeight > 0) {
        for (int line = 0; line < kBandLineCount; ++line)
            painter.fillRect(QRect(0, place.bandTop + line, area.width, 1), kBandLines[line]);
        painter.setFont(m_captionFont);
        painter.setPen(Qt::white);
        painter.drawText(
            QRect(0, place.bandTop + kBandLineCount, area.width, m_captionHeight - kBandLineCount),
            kCaptionFlags, m_caption);
    }
}

} // namespace vmk
