// The crop and resize panels of the editor window, driven as the user drives them: the crop
// rectangle's handles dragged on the view, the aspect-ratio list, the resize sizes.

#include "EditorWindowFixture.h"
#include "editor/ApplyOperation.h"
#include "editor/CropFrame.h"
#include "editor/ResizeChoice.h"
#include "editor/qt/AdjustmentPanel.h"
#include "editor/qt/MaskPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

namespace vmk::editor {
namespace {

using namespace windowtest;

using GeometryPanels = EditorWindowTest;

// The button is found by object name in the open panel. A missing one fails the test, but ASSERT
// in a void helper only returns from the helper, so the caller goes on.
void Click(EditorWindow &window, const char *button)
{
    auto *b = window.panel()->findChild<QPushButton *>(QString::fromUtf8(button));
    ASSERT_NE(b, nullptr) << button;
    b->click();
}

// setCurrentIndex does not emit activated, which Qt sends only for user choices. It is emitted by
// hand so the panel reacts as it would to a pick from the list.
void ChooseAspect(EditorWindow &window, int index)
{
    auto *list = window.panel()->findChild<QComboBox *>("aspectRatio");
    ASSERT_NE(list, nullptr);
    list->setCurrentIndex(index);
    Q_EMIT list->activated(index);
}

// The picture's own pixels of a rectangle of it.
std::vector<std::uint8_t> Cropped(const std::string &path, const CropRect &r)
{
    // EXPECT rather than ASSERT, so the bytes are still returned when loading or cropping reports
    // an error.
    CIDImage image;
    EXPECT_EQ(image.LoadFile(path), codec::kOk);
    EXPECT_EQ(image.Crop(r.left, r.top, r.right, r.bottom), codec::kOk);
    return Bytes(image);
}

TEST_F(GeometryPanels, TheCropRectangleIsDraggedByItsHandlesAndOkCropsToIt)
{
    const std::string path = Picture("a.png", 80, 60);
    auto window = Open(path);
    window->show();
    const auto start = Bytes(window->picture());
    // This action opens the crop panel, as the title check below shows.
    Trigger(*window, "function12");
    ASSERT_NE(window->panel(), nullptr);
    EXPECT_EQ(window->windowTitle(), "VMK Retouch - Crop Photo");
    ImageView &view = *window->view();
    ASSERT_TRUE(view.adjustableBox().has_value());
    // 30 % of the width and height in from every side, free, the rest dimmed.
    EXPECT_EQ(view.adjustableBox()->rect, (CropRect{24, 18, 56, 42}));
    EXPECT_FALSE(view.adjustableBox()->ratio.has_value());
    EXPECT_TRUE(view.adjustableBox()->shadeOutside);
    EXPECT_FALSE(view.isSplit());

    // A tolerance of 2 allows for ViewPoint rounding up at zooms that are not whole, and the view
    // rounding down.
    Drag(view, {24, 18}, {10, 8}); // the top left handle
    CropRect r = view.adjustableBox()->rect;
    EXPECT_LE(std::abs(r.left - 10) + std::abs(r.top - 8), 2);
    EXPECT_EQ(std::tie(r.right, r.bottom), std::tuple(56, 42));
    // The right edge's handle is at the middle of its height, which moved when the top was
    // dragged.
    Drag(view, {56, (r.top + 42) / 2}, {70, 30}); // the right edge's handle
    EXPECT_LE(std::abs(view.adjustableBox()->rect.right - 70), 1);
    // Pressing inside the box moves the whole rectangle by (4, 4) rather than a handle. Its left,
    // near 10 before, must not drop below 12.
    Drag(view, {40, 30}, {44, 34}); // inside: the whole rectangle moves
    r = view.adjustableBox()->rect;
    EXPECT_GE(r.left, 12);
    // A corner dragged past the picture stops at its edges.
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, ViewPoint(view, {r.right, r.bottom}));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {},
                        view.pictureRect().bottomRight() + QPoint(30, 30));
    EXPECT_EQ(std::tie(view.adjustableBox()->rect.right, view.adjustableBox()->rect.bottom),
              std::tuple(80, 60));

    r = view.adjustableBox()->rect;
    // OK records exactly one crop operation with the dragged rectangle and applies it. The result
    // must match cropping the file directly.
    Click(*window, "ok");
    EXPECT_EQ(window->panel(), nullptr);
    EXPECT_FALSE(view.adjustableBox().has_value());
    ASSERT_EQ(window->session().done().size(), 1u);
    const auto &crop = std::get<CropParams>(window->session().done()[0].params);
    EXPECT_EQ((CropRect{crop.left, crop.top, crop.right, crop.bottom}), r);
    EXPECT_EQ(window->picture().Width(), r.right - r.left);
    EXPECT_EQ(window->picture().Height(), r.bottom - r.top);
    const auto cropped = Cropped(path, r);
    EXPECT_EQ(Bytes(window->picture()), cropped);

    // Undo takes it back by replaying from the file, redo crops again.
    window->findChild<QToolButton *>("undo")->click();
    EXPECT_EQ(Bytes(window->picture()), start);
    EXPECT_EQ(window->picture().Width(), 80);
    window->findChild<QToolButton *>("redo")->click();
    EXPECT_EQ(Bytes(window->picture()), cropped);
}

TEST_F(GeometryPanels, ARatioFromTheListMovesOnlyTheCornersAndKeepsItsProportion)
{
    auto window = Open(Picture("a.png", 200, 150));
    window->show();
    Trigger(*window, "function12");
    ImageView &view = *window->view();
    const CropRect initial = view.adjustableBox()->rect;
    struct Case
    {
        int index;
        double ratio;
    };
    // "8.0 x 10.0 (Portrait)" keeps 8 : 10.
    for (const Case c : {Case{10, 0.8}, Case{11, 1.0}, Case{2, 4.0 / 3.0}}) {
        SCOPED_TRACE(c.index);
        ChooseAspect(*window, c.index);
        ASSERT_TRUE(view.adjustableBox()->ratio.has_value());
        EXPECT_DOUBLE_EQ(*view.adjustableBox()->ratio, c.ratio);
        CropRect r = view.adjustableBox()->rect;
        const auto proportion = [](const CropRect &rect) {
            return static_cast<double>(rect.right - rect.left) / (rect.bottom - rect.top);
        };
        // A tolerance of 0.03 covers integer truncation of the locked rectangle.
        EXPECT_NEAR(proportion(r), c.ratio, 0.03);
        // An edge's handle cannot be grabbed (just outside the box nothing moves); a corner's
        // keeps the proportion.
        Drag(view, {(r.left + r.right) / 2, r.top - 1}, {(r.left + r.right) / 2, 2});
        EXPECT_EQ(view.adjustableBox()->rect, r);
        const int widthBefore = r.right - r.left;
        Drag(view, {r.right, r.bottom}, {r.right + 20, r.bottom});
        r = view.adjustableBox()->rect;
        // Width must grow by at least 18 of the 20 pixels, allowing for view rounding, and the
        // proportion must still hold.
        EXPECT_GE(r.right - r.left, widthBefore + 18);
        EXPECT_NEAR(proportion(r), c.ratio, 0.03);
    }
    // "No Restrictions" unlocks and leaves the rectangle; Reset goes back to the start.
    const CropRect locked = view.adjustableBox()->rect;
    // Index 0 drops the lock but leaves the rectangle where it was.
    ChooseAspect(*window, 0);
    EXPECT_FALSE(view.adjustableBox()->ratio.has_value());
    EXPECT_EQ(view.adjustableBox()->rect, locked);
    // The lock is set again first, so Reset is shown to clear it as well as restore the rectangle
    // and the list.
    ChooseAspect(*window, 11);
    Click(*window, "reset");
    EXPECT_EQ(view.adjustableBox()->rect, initial);
    EXPECT_FALSE(view.adjustableBox()->ratio.has_value());
    EXPECT_EQ(window->panel()->findChild<QComboBox *>("aspectRatio")->currentIndex(), 0);
    // Cancel records nothing and leaves the 200-wide picture.
    Click(*window, "cancel");
    EXPECT_TRUE(window->session().done().empty());
    EXPECT_EQ(window->picture().Width(), 200);
}

TEST_F(GeometryPanels, ACropOfTheWholePictureRecordsNothingAndKeepsTheMask)
{
    auto window = Open(Picture("a.png", 80, 60));
    window->show();
    // A mask is made first, with a drag on the view in the mask panel, so the crop can be shown to
    // keep it.
    Trigger(*window, "function30");
    Drag(*window->view(), {10, 10}, {30, 30});
    window->maskPanel()->findChild<QPushButton *>("ok")->click();
    ASSERT_EQ(window->mask().size(), 1u);
    const auto start = Bytes(window->picture());

    Trigger(*window, "function12");
    ImageView &view = *window->view();
    const CropRect r = view.adjustableBox()->rect;
    // The corners dragged past the picture's edges stop there.
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, ViewPoint(view, {r.left, r.top}));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {},
                        view.pictureRect().topLeft() - QPoint(20, 20));
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, ViewPoint(view, {r.right, r.bottom}));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {},
                        view.pictureRect().bottomRight() + QPoint(20, 20));
    // Both corners are released outside the picture, so the rectangle covers all of 80 × 60.
    ASSERT_EQ(view.adjustableBox()->rect, (CropRect{0, 0, 80, 60}));
    Click(*window, "ok");
    EXPECT_EQ(window->panel(), nullptr);
    // A crop of the whole picture records no operation and changes no pixels.
    EXPECT_TRUE(window->session().done().empty());
    EXPECT_EQ(Bytes(window->picture()), start);
    EXPECT_EQ(window->mask().size(), 1u);
}

TEST_F(GeometryPanels, TheCropDimsWhatItCutsOffAndLeavesTheRestAsItIs)
{
    // Every pixel is grey 200, so any darkening seen must come from the crop panel's shading.
    auto window = Open(FlatPicture("flat.png", 80, 60, 200));
    window->show();
    ImageView &view = *window->view();
    const auto pixelAt = [&view](QPoint p) {
        // The viewport is grabbed anew on each call, so every read reflects the current state.
        return QColor(view.viewport()->grab().toImage().pixel(ViewPoint(view, p)));
    };
    Trigger(*window, "function12");
    const QColor outside = pixelAt({5, 5});
    const QColor inside = pixelAt({40, 30});
    EXPECT_EQ(inside, QColor(200, 200, 200));
    // Outside the box the grey is dimmed below 130. Red equals blue, so it stays grey.
    EXPECT_LT(outside.red(), 130);
    EXPECT_EQ(outside.red(), outside.blue());
    Click(*window, "cancel");
    // Cancel removes the dimming.
    EXPECT_EQ(pixelAt({5, 5}), QColor(200, 200, 200));
}

TEST_F(GeometryPanels, ResizeRefusesToEnlargeUnlessAllowedAndTakesACustomSize)
{
    auto window = Open(Picture("a.png", 40, 30));
    window->show();
    Trigger(*window, "function28");
    ASSERT_NE(window->panel(), nullptr);
    EXPECT_EQ(window->windowTitle(), "VMK Retouch - Resize");
    AdjustmentPanel &panel = *window->panel();
    auto *width = panel.findChild<QSpinBox *>("customWidth");
    auto *height = panel.findChild<QSpinBox *>("customHeight");
    ASSERT_NE(width, nullptr);
    EXPECT_TRUE(panel.findChild<QRadioButton *>("size0")->isChecked());
    EXPECT_EQ(panel.findChild<QRadioButton *>("size5")->text(), "1600x1200");
    EXPECT_FALSE(width->isEnabled());
    // The first size is checked by default. The custom fields are disabled but hold 320 × 240,
    // with maxima of 4000 × 3000.
    EXPECT_EQ(std::tuple(width->value(), height->value()), std::tuple(320, 240));
    EXPECT_EQ(std::tuple(width->maximum(), height->maximum()), std::tuple(4000, 3000));

    // 320 x 240 is larger than the picture: the panel stays open.
    Click(*window, "ok");
    // 320 × 240 exceeds the 40 × 30 picture. OK shows only the enlarge message and keeps the same
    // panel open, with nothing recorded.
    EXPECT_EQ(Messages(), (std::vector<std::string>{std::string(kResizeWouldEnlarge)}));
    ASSERT_EQ(window->panel(), &panel);
    EXPECT_TRUE(window->session().done().empty());
    panel.findChild<QCheckBox *>("allowEnlargement")->setChecked(true);
    // Once enlargement is allowed, the same OK resizes to 320 × 240 and records that size.
    Click(*window, "ok");
    EXPECT_EQ(window->panel(), nullptr);
    ASSERT_EQ(window->session().done().size(), 1u);
    const auto &first = std::get<ResizeParams>(window->session().done()[0].params);
    EXPECT_EQ(std::tuple(first.width, first.height), std::tuple(320, 240));
    EXPECT_EQ(std::tuple(window->picture().Width(), window->picture().Height()),
              std::tuple(320, 240));

    Trigger(*window, "function28");
    AdjustmentPanel &custom = *window->panel();
    // The custom choice enables the size fields.
    custom.findChild<QRadioButton *>("size6")->click();
    auto *w = custom.findChild<QSpinBox *>("customWidth");
    EXPECT_TRUE(w->isEnabled());
    w->setValue(100);
    custom.findChild<QSpinBox *>("customHeight")->setValue(100);
    Click(*window, "ok");
    ASSERT_EQ(window->session().done().size(), 2u);
    // The requested 100 × 100 gives 100 × 75. The 4 : 3 proportion is kept, with the width
    // governing.
    EXPECT_EQ(std::tuple(window->picture().Width(), window->picture().Height()),
              std::tuple(100, 75));
    window->findChild<QToolButton *>("undo")->click();
    // Undo goes back one operation, to the 320-wide picture.
    EXPECT_EQ(window->picture().Width(), 320);
}

} // namespace
} // namespace vmk::editor
