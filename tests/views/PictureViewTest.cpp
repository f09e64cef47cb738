/*
 * Tests for the photo pane, each using a 1000 x 800 view that is shown and tied to an in-memory
 * test catalogue. Each test adds photos with chosen stored sizes and picture roles, calls
 * showPhoto, setViewMode, resize or reload, and then checks the fitted picture size, caption
 * height, scroll sizes and the texts shown when there is no picture. Painting is checked by
 * grabbing the viewport and testing single pixels, so the expected coordinates follow from the
 * pane size and from centring. Options are written into the catalogue before the view reads them.
 */
#include "views/qt/PictureView.h"

#include "PaneTestSupport.h"

#include <QFontMetrics>
#include <QImage>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// The pane's fill colour outside the picture; pixel checks compare against it exactly, so a change
// to the paint colour must be mirrored here.
const QColor kBackground(0, 0, 64);

class PictureViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Most expected numbers come from this size. For example, a doubled 100 x 80 picture is
        // 200 x 160 and is centred at (1000-200)/2 = 400, (800-160)/2 = 320.
        m_view.resize(1000, 800);
        m_view.setCatalogue(&m_photos.catalogue);
        // Shown, as in the program: a hidden widget gets its resize events only when shown.
        m_view.show();
    }

    void setOption(const char *name, int value)
    {
        // ASSERT_TRUE in a void helper ends only the helper, so a failed write is reported but the
        // calling test goes on. Tests that change options after a photo is shown call reload()
        // before checking.
        ASSERT_TRUE(m_photos.catalogue.SetIntOption(name, static_cast<std::int16_t>(value),
                                                    HeaderWrite::Later));
    }

    // Grabs the viewport rather than the whole widget, so pixel coordinates are relative to the
    // picture area and exclude the scroll bars.
    QImage painted() { return m_view.viewport()->grab().toImage(); }

    test::PaneCatalogue m_photos;
    // Declared after m_photos, so the prompt it takes by reference already exists when the view is
    // built.
    PictureView m_view{m_photos.prompt};
};

TEST_F(PictureViewTest, EmptyStateTextsFollowCatalogueAndCurrentPhoto)
{
    // Without setCatalogue the view reports that no database is open.
    PictureView alone(m_photos.prompt);
    EXPECT_EQ(alone.emptyText().toStdString(),
              "No database is open\n\nSelect \"File-->New Database\" or \"File-->Open Existing\" "
              "to start");
    EXPECT_EQ(m_view.emptyText().toStdString(),
              "New empty database\n\nSelect \"File-->Import\" to add photos to your database");
    // A photo with zero size and no picture roles. Adding it alone changes the text, although
    // nothing is shown yet.
    DirectoryInfo *photo = m_photos.AddPhoto("bare", 0, 0, {});
    EXPECT_EQ(m_view.emptyText().toStdString(), "No photo selected");
    // A photo without any picture: only the background, no text.
    m_view.showPhoto(photo);
    EXPECT_EQ(m_view.currentPhoto(), photo);
    EXPECT_TRUE(m_view.emptyText().isEmpty());
    EXPECT_TRUE(m_view.picture().IsEmpty());
    EXPECT_EQ(painted().pixelColor(500, 400), kBackground);
    m_view.showPhoto(nullptr);
    EXPECT_EQ(m_view.emptyText().toStdString(), "No photo selected");
}

TEST_F(PictureViewTest, SmallPictureIsEnlargedAtMostTwice)
{
    // In mode 3 the caption is off unless Options_PV_ThumbInfoInfo turns it on, so the full 1000 x
    // 800 is available to the picture.
    m_view.setViewMode(3); // with columns: no caption by default
    m_view.showPhoto(m_photos.AddPhoto("small.jpg", 100, 80, {ImageRole::FullScreen}));
    // The default limit stops enlargement at twice the stored size. Filling would give 1000 x 800,
    // so 200 x 160 shows the limit took effect.
    EXPECT_EQ(m_view.picture().Width(), 200);
    EXPECT_EQ(m_view.picture().Height(), 160);
    EXPECT_EQ(m_view.captionHeight(), 0);
    EXPECT_FALSE(m_view.scrollSizes().scrolls);
    const QImage image = painted();
    EXPECT_EQ(image.pixelColor(5, 5), kBackground);
    // Centred: the picture spans 400..599 x 320..479, orange at its left, blue at its right.
    EXPECT_GT(image.pixelColor(420, 400).red(), 180);
    EXPECT_GT(image.pixelColor(580, 400).blue(), 160);
    // x = 395 lies 5 px left of the picture's edge at 400.
    EXPECT_EQ(image.pixelColor(395, 400), kBackground);

    // Without the doubling limit, 100 x 80 fills the pane exactly, because both have the ratio
    // 1.25.
    setOption("Options_PV_Resize2", 0);
    m_view.reload();
    EXPECT_EQ(m_view.picture().Width(), 1000);
    EXPECT_EQ(m_view.picture().Height(), 800);
}

TEST_F(PictureViewTest, NotFillingShowsTheFullScreenSizeAndScrolls)
{
    // With fitting off, the picture is reduced to the full-screen box rather than to the pane.
    // Here that is 800 wide, so 1000 * 800 / 1500 = 533 high.
    setOption("Options_PV_ImageFit", 0);
    m_view.setViewMode(3);
    m_view.resize(500, 400);
    // Only the original is stored, so the pane has to reduce it itself.
    m_view.showPhoto(m_photos.AddPhoto("wide.jpg", 1500, 1000, {ImageRole::Original}));
    EXPECT_EQ(m_view.picture().Width(), 800);
    EXPECT_EQ(m_view.picture().Height(), 533);
    ASSERT_TRUE(m_view.scrollSizes().scrolls);
    // The scroll range is the picture extent minus the viewport, which the scroll bars themselves
    // make smaller than 500 x 400.
    EXPECT_EQ(m_view.horizontalScrollBar()->maximum(), 800 - m_view.viewport()->width());
    EXPECT_EQ(m_view.verticalScrollBar()->maximum(), 533 - m_view.viewport()->height());
    // One step is a tenth of the visible width.
    EXPECT_EQ(m_view.horizontalScrollBar()->singleStep(), m_view.viewport()->width() / 10);
    m_view.horizontalScrollBar()->setValue(m_view.horizontalScrollBar()->maximum());
    // Scrolled to the right: the blue half of the picture fills the pane's right edge.
    const QImage image = painted();
    EXPECT_GT(image.pixelColor(image.width() - 3, 10).blue(), 160);

    // A large pane needs no scrolling.
    m_view.resize(1000, 800);
    // Resizing alone recomputes the scroll sizes. 800 x 533 fits in 1000 x 800, so the range drops
    // to 0.
    EXPECT_FALSE(m_view.scrollSizes().scrolls);
    EXPECT_EQ(m_view.horizontalScrollBar()->maximum(), 0);
    // A known full-screen format raises no prompt, unlike the next test.
    EXPECT_TRUE(m_photos.prompt.shown().empty());
}

TEST_F(PictureViewTest, UnknownFullScreenFormatIsReported)
{
    setOption("Options_PV_ImageFit", 0);
    // A format number with no box raises one prompt, and the picture is shown at its stored 1200
    // px width.
    setOption("SaveFullScreenFormat", 9);
    m_view.showPhoto(m_photos.AddPhoto("wide.jpg", 1200, 900, {ImageRole::Original}));
    ASSERT_EQ(m_photos.prompt.shown().size(), 1u);
    EXPECT_EQ(m_photos.prompt.shown()[0].text, "Error in Full Screen Sizes");
    EXPECT_EQ(m_view.picture().Width(), 1200);
}

TEST_F(PictureViewTest, CaptionBandFollowsViewModeAndOptions)
{
    DirectoryInfo *photo = m_photos.AddPhoto("harbour.jpg", 600, 600, {ImageRole::FullScreen});
    m_view.setViewMode(0); // thumbnails only: caption shown by default
    m_view.showPhoto(photo);
    EXPECT_EQ(m_view.captionText(), "harbour.jpg");
    // The band is one font line plus 4 px. Those 4 rows are the border lines checked below (white,
    // two greys, dark grey), and the text starts under them.
    const int caption = QFontMetrics(m_view.captionFont()).height() + 4;
    EXPECT_EQ(m_view.captionHeight(), caption);
    // A square picture is limited by the 800 - caption height left above the band.
    EXPECT_EQ(m_view.picture().Height(), 800 - caption);
    const QImage image = painted();
    const int band = 800 - caption;
    EXPECT_EQ(image.pixelColor(10, band), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(10, band + 1), QColor(128, 128, 128));
    EXPECT_EQ(image.pixelColor(10, band + 2), QColor(128, 128, 128));
    EXPECT_EQ(image.pixelColor(10, band + 3), QColor(64, 64, 64));
    bool textDrawn = false;
    // Scans the middle columns below the border for any light pixel. That shows text was drawn
    // without depending on the font's glyph shapes.
    for (int x = 400; x < 600 && !textDrawn; ++x) {
        for (int y = band + 4; y < 800 && !textDrawn; ++y)
            textDrawn = image.pixelColor(x, y).lightness() > 200;
    }
    EXPECT_TRUE(textDrawn);

    // Modes with columns have no caption unless asked for.
    m_view.setViewMode(2);
    EXPECT_EQ(m_view.captionHeight(), 0);
    EXPECT_EQ(m_view.picture().Height(), 800);
    // ThumbInfoInfo turns the caption on for column modes, and ColumnNames adds the "File Name: "
    // label.
    setOption("Options_PV_ThumbInfoInfo", 1);
    setOption("Options_PV_ColumnNames", 1);
    m_view.reload();
    EXPECT_EQ(m_view.captionText(), "File Name: harbour.jpg");

    // A narrow pane wraps the caption onto more lines; the picture is fitted again.
    m_view.resize(60, 800);
    EXPECT_GT(m_view.captionHeight(), caption);
    EXPECT_EQ(m_view.picture().Width(), 60);
}

TEST_F(PictureViewTest, ClosedCatalogueForgetsThePhoto)
{
    m_view.showPhoto(m_photos.AddPhoto("a.jpg", 300, 200, {ImageRole::FullScreen}));
    EXPECT_FALSE(m_view.picture().IsEmpty());
    m_view.showPhoto(nullptr);
    // Closing the catalogue returns the view to its no-database state and drops the picture.
    m_photos.catalogue.close();
    EXPECT_EQ(m_view.emptyText(), PictureView::kNoDatabaseText);
    EXPECT_TRUE(m_view.picture().IsEmpty());
}

} // namespace
} // namespace vmk
