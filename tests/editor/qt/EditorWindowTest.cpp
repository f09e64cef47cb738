// The editor window in standalone mode on the offscreen platform, with scripted answers, a
// scripted file chooser and settings in memory (EditorWindowFixture.h).

#include "editor/qt/EditorWindow.h"

#include "EditorWindowFixture.h"
#include "PeerTools.h"
#include "TempDir.h"
#include "editor/ApplyOperation.h"
#include "editor/EditorFiles.h"
#include "editor/ProductInfo.h"
#include "editor/WindowLayout.h"
#include "editor/ZoomModel.h"
#include "editor/qt/AdjustmentPanel.h"
#include "editor/qt/BrushSizeButton.h"
#include "editor/qt/ColorButton.h"
#include "editor/qt/FileChooser.h"
#include "editor/qt/FunctionMenuWindow.h"
#include "editor/qt/HistogramView.h"
#include "editor/qt/ImageView.h"
#include "editor/qt/LocatorView.h"
#include "editor/qt/MaskPanel.h"
#include "editor/qt/PrintDialog.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "print/qt/PrintTypeList.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <regex>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vmk::editor {
namespace {

using namespace windowtest;

// Opening a readable file loads it, sets the title to the application name, a dash and the path,
// puts the path first in the recent list and shows no prompt. A missing file leaves an empty
// window whose functions refuse to run.
TEST_F(EditorWindowTest, OpensItsPictureOrSaysWhyNot)
{
    const std::string path = Picture("a.png");
    auto window = Open(path);
    EXPECT_TRUE(window->isLoaded());
    EXPECT_EQ(window->picture().Width(), 40);
    EXPECT_EQ(window->windowTitle().toStdString(), "VMK Retouch - " + path);
    // Opening puts the path into the recent list under the key File1, so it is checked there right
    // after the open.
    EXPECT_EQ(settings.getText(settings::kRecentFiles, "File1"), path);
    EXPECT_TRUE(prompt.shown().empty());
    // The status bar: message, memory, size and two blank panes.
    EXPECT_TRUE(window->findChild<QLabel *>("statusMemory")->text().endsWith("MB"));
    // The size pane holds width x height after three leading spaces, here 40 by 30 for the test
    // picture.
    EXPECT_EQ(window->findChild<QLabel *>("statusSize")->text(), "   40x30");
    EXPECT_TRUE(window->findChild<QLabel *>("statusBlank3")->text().isEmpty());
    EXPECT_TRUE(window->findChild<QLabel *>("statusBlank4")->text().isEmpty());

    const std::string missing = (dir / "missing.png").string();
    // A path that does not exist still builds a window, and the failure is reported through the
    // scripted prompt.
    auto empty = Open(missing);
    EXPECT_FALSE(empty->isLoaded());
    EXPECT_EQ(empty->windowTitle(), "VMK Retouch");
    // Running a function on the empty window adds a second prompt after the open failure, so both
    // texts appear in that order.
    Trigger(*empty, "function25");
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{OpenFailedText(missing), std::string(kMustOpenFirst)}));
    // Neither the failed open nor the refused function records an operation.
    EXPECT_TRUE(empty->session().done().empty());
    // Nothing to save yet: greyed. Crop, like every function, says why it cannot run.
    EXPECT_FALSE(empty->findChild<QAction *>("save")->isEnabled());
    Trigger(*empty, "function12");
    EXPECT_EQ(Messages().back(), kMustOpenFirst);
}

// Two immediate functions record two operations with no panel. The undo and redo buttons then walk
// the history one step at a time, or several at once through their menus.
TEST_F(EditorWindowTest, ImmediateFunctionsAreRecordedAndUndoneByTheButtons)
{
    auto window = Open(Picture("a.png"));
    // A byte snapshot is taken after each step so that every undo can be compared with the exact
    // picture it should restore.
    const auto start = Bytes(window->picture());
    Trigger(*window, "function81"); // rotate right
    const auto turned = Bytes(window->picture());
    Trigger(*window, "function25"); // grey
    ASSERT_EQ(window->session().done().size(), 2u);
    // After a quarter turn the 40 by 30 picture takes the old height, 30, as its width.
    EXPECT_EQ(window->picture().Width(), 30);
    const auto grey = Bytes(window->picture());

    auto *undo = window->findChild<QToolButton *>("undo");
    auto *redo = window->findChild<QToolButton *>("redo");
    EXPECT_FALSE(redo->isEnabled());
    // The undo menu lists the newest first; its second item takes back both.
    ASSERT_EQ(undo->menu()->actions().size(), 2);
    EXPECT_EQ(undo->menu()->actions()[0]->text(), "Convert to gray scale");
    undo->click();
    // One undo removes only the grey step and restores the rotated picture.
    EXPECT_EQ(Bytes(window->picture()), turned);
    undo->click();
    EXPECT_EQ(Bytes(window->picture()), start);
    // With both steps undone the undo button has nothing left and is disabled.
    EXPECT_FALSE(undo->isEnabled());
    redo->menu()->actions()[1]->trigger(); // the older: redoes both
    EXPECT_EQ(Bytes(window->picture()), grey);
    // Redoing from the older item puts both operations back into the done list.
    EXPECT_EQ(window->session().done().size(), 2u);
}

// The HSL panel is opened four times, and only the visit ending in OK with values that change
// something records an operation. The final picture must equal the same HslParams applied
// directly.
TEST_F(EditorWindowTest, APanelRecordsItsValuesOnOkOnlyWhenTheyChangeSomething)
{
    auto window = Open(Picture("a.png"));
    // The expected picture is built outside the window by applying the same operation to a copy of
    // the start picture.
    CIDImage expected;
    ASSERT_EQ(expected.CopyFrom(window->picture()), codec::kOk);
    // Hue 30 and lightness -20 are the values the last visit types into value0 and value2, and the
    // middle value 0 stays untouched.
    const EditOperation hsl{FunctionId::HueSaturationLightness, 0, "Hue, Saturation, Lightness",
                            HslParams{30, 0, -20}};
    ASSERT_EQ(ApplyOperation(hsl, expected, kOnePerCore), codec::kOk);

    struct Visit
    {
        const char *name;
        int hue, lightness;
        const char *button;
        std::size_t recorded; // operations afterwards
    };
    // Cancel and reset discard the typed values, and OK with 0 and 0 changes nothing, so each of
    // these records zero operations. Only the last visit, OK with 30 and -20, records one.
    const Visit visits[] = {{"cancelled", 30, -20, "cancel", 0},
                            {"unchanged", 0, 0, "ok", 0},
                            {"reset", 30, -20, "reset", 0},
                            {"changed", 30, -20, "ok", 1}};
    for (const Visit &visit : visits) {
        SCOPED_TRACE(visit.name);
        Trigger(*window, "function31");
        AdjustmentPanel *panel = window->panel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(window->windowTitle(), "VMK Retouch - Hue, Saturation, Lightness");
        // The test pairs spin boxes value0 and value2 with hue and lightness, in the order of
        // HslParams.
        panel->findChild<QSpinBox *>("value0")->setValue(visit.hue);
        panel->findChild<QSpinBox *>("value2")->setValue(visit.lightness);
        panel->findChild<QPushButton *>(visit.button)->click();
        // Reset keeps the panel open, so a following OK closes it. By then the values are back to
        // their defaults and nothing is recorded.
        if (window->panel())
            window->panel()->findChild<QPushButton *>("ok")->click(); // after the reset
        // OK and cancel both close the panel, so panel() returns null after every visit.
        EXPECT_EQ(window->panel(), nullptr);
        EXPECT_EQ(window->session().done().size(), visit.recorded);
    }
    // The recorded operation holds a variant of parameters, read here as HslParams because the
    // last visit recorded the HSL function.
    const auto &params = std::get<HslParams>(window->session().done().back().params);
    EXPECT_EQ(params.hue, 30);
    EXPECT_EQ(params.lightness, -20);
    EXPECT_EQ(Bytes(window->picture()), Bytes(expected));
}

// Pure black pixels of the view as painted, inside and outside a rectangle of the picture.
std::pair<int, int> HatchPixels(ImageView &view, const QRect &inside)
{
    // The viewport is grabbed as it is painted, so hatching shows up as pure black pixels in the
    // image.
    const QImage shot = view.viewport()->grab().toImage();
    const QPoint origin = view.pictureRect().topLeft();
    int in = 0, out = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.pixel(x, y) != qRgb(0, 0, 0))
                continue;
            // Each view pixel is mapped back to picture coordinates by removing the picture's
            // offset in the view and scaling by 100 over the zoom percent. At 200 %, a pixel 10 to
            // the right of the origin lands on picture column 5.
            const QPoint p(static_cast<int>((x - origin.x()) * 100 / view.zoom()),
                           static_cast<int>((y - origin.y()) * 100 / view.zoom()));
            (inside.contains(p) ? in : out) += 1;
        }
    return {in, out};
}

// A rectangle is drawn in the mask panel, and an ellipse is drawn and taken back. The area
// function then changes only the pixels inside the rectangle, matching the whole-picture
// brightness result there and the original picture outside.
TEST_F(EditorWindowTest, AMaskDrawnInItsPanelLimitsAnAreaFunctionAndTheRestIsHatched)
{
    auto window = Open(Picture("a.png"));
    // The window is shown so that the viewport paints and the drags land on real widget
    // coordinates.
    window->show();
    // Without a mask the area functions say so.
    Trigger(*window, "function13");
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Edit mask must be created before using Brighten area"}));
    // The refused area function opens no panel.
    EXPECT_EQ(window->panel(), nullptr);

    Trigger(*window, "function30");
    MaskPanel *maskPanel = window->maskPanel();
    ASSERT_NE(maskPanel, nullptr);
    EXPECT_EQ(window->windowTitle(), "VMK Retouch - Create/Modify Edit Mask");
    // The drag is given in picture pixels, as the corner checks below compare against 8,6 and
    // 29,23.
    Drag(*window->view(), {8, 6}, {30, 24});
    maskPanel->findChild<QRadioButton *>("ellipse")->click();
    maskPanel->findChild<QRadioButton *>("subtractive")->click();
    // The subtractive ellipse is drawn and then removed by undoLast, which leaves a single union
    // rectangle to check.
    Drag(*window->view(), {0, 0}, {4, 4});
    maskPanel->findChild<QPushButton *>("undoLast")->click();
    ASSERT_EQ(window->mask().size(), 1u);
    const MaskShape &shape = window->mask().front();
    EXPECT_EQ(shape.kind, MaskKind::Rectangle);
    EXPECT_EQ(shape.combine, MaskCombine::Union);
    ASSERT_EQ(shape.points.size(), 2u);
    // The second stored point is an exclusive corner, so one is taken off to build an inclusive
    // QRect. The drag to 30,24 gives a bottom right of 29,23.
    const QRect box(QPoint(shape.points[0].x, shape.points[0].y),
                    QPoint(shape.points[1].x - 1, shape.points[1].y - 1));
    // A Manhattan slack of two pixels absorbs the rounding from view to picture coordinates at
    // zooms that are not whole.
    EXPECT_LE((box.topLeft() - QPoint(8, 6)).manhattanLength(), 2);
    EXPECT_LE((box.bottomRight() - QPoint(29, 23)).manhattanLength(), 2);
    const auto [hatchIn, hatchOut] = HatchPixels(*window->view(), box);
    // While the mask panel is open, the outside of the mask is hatched and the inside is left
    // clear.
    EXPECT_EQ(hatchIn, 0);
    EXPECT_GT(hatchOut, 0);
    maskPanel->findChild<QPushButton *>("ok")->click();
    EXPECT_EQ(window->maskPanel(), nullptr);
    EXPECT_EQ(HatchPixels(*window->view(), box).second, 0); // shown while a panel needs it

    // The area function changes the inside only, exactly as the whole-picture function does.
    const auto before = Bytes(window->picture());
    CIDImage whole;
    ASSERT_EQ(whole.CopyFrom(window->picture()), codec::kOk);
    // The whole picture is brightened by 40 on one thread, which gives the values expected inside
    // the mask.
    ASSERT_EQ(ApplyOperation(
                  {FunctionId::BrightnessContrast, 0, "", BrightnessContrastParams{40, 0, 0, 0}},
                  whole, 1),
              codec::kOk);
    Trigger(*window, "function13");
    AdjustmentPanel *panel = window->panel();
    ASSERT_NE(panel, nullptr);
    // Opening an area function shows the hatching again, because its panel uses the mask.
    EXPECT_GT(HatchPixels(*window->view(), box).second, 0);
    // Unticking showMask hides the hatching without dropping the mask.
    panel->findChild<QCheckBox *>("showMask")->setChecked(false);
    EXPECT_EQ(HatchPixels(*window->view(), box).second, 0);
    panel->findChild<QSpinBox *>("value0")->setValue(40);
    panel->findChild<QPushButton *>("ok")->click();
    ASSERT_EQ(window->session().done().size(), 1u);
    const auto &params = std::get<AreaBrightnessParams>(window->session().done()[0].params);
    // The area parameters hold the mask serialised as the window holds it, and feathering is off
    // by default.
    EXPECT_EQ(params.area.mask, SerialiseMask(window->mask()));
    EXPECT_FALSE(params.area.feather);
    const auto after = Bytes(window->picture());
    const auto wholeBytes = Bytes(whole);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            for (int c = 0; c < 3; ++c) {
                // Pixels are three bytes in rows of 40, so x=2, y=1, channel 0 sits at (1*40+2)*3
                // = 126.
                const std::size_t i = (static_cast<std::size_t>(y) * 40 + x) * 3 + c;
                // Inside the box each byte must match the whole-picture result, and outside it
                // must keep its value from before.
                ASSERT_EQ(after[i], box.contains(x, y) ? wholeBytes[i] : before[i])
                    << x << "," << y;
            }
    // A change of geometry empties the mask.
    Trigger(*window, "function83");
    EXPECT_TRUE(window->mask().empty());
}

// A rectangle drawn in the mask panel stays adjustable through its handles until Completed is
// pressed. After that, a drag starts another shape instead of editing this one.
TEST_F(EditorWindowTest, AMaskRectangleStaysOpenToItsHandlesUntilCompleted)
{
    auto window = Open(Picture("a.png"));
    window->show();
    Trigger(*window, "function30");
    MaskPanel *maskPanel = window->maskPanel();
    ASSERT_NE(maskPanel, nullptr);
    auto *completed = maskPanel->findChild<QPushButton *>("completed");
    ASSERT_NE(completed, nullptr);
    // Completed stays hidden until there is a shape to finish.
    EXPECT_FALSE(completed->isVisible());
    ImageView &view = *window->view();
    Drag(view, {8, 6}, {30, 24});
    EXPECT_TRUE(completed->isVisible());
    ASSERT_TRUE(view.adjustableBox().has_value());
    // Reads the last mask shape's two corner points as left, top, right, bottom.
    const auto corners = [&] {
        const std::vector<MaskPoint> &p = window->mask().back().points;
        return std::vector<int>{p[0].x, p[0].y, p[1].x, p[1].y};
    };
    const std::vector<int> drawn = corners();
    // Compares element by element, allowing one pixel of slack for the view's rounding.
    const auto near = [](const std::vector<int> &a, const std::vector<int> &b) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::abs(a[i] - b[i]) > 1)
                return false;
        return true;
    };
    EXPECT_TRUE(near(drawn, {8, 6, 30, 24})) << ::testing::PrintToString(drawn);

    // The bottom right handle moves two edges; a drag inside moves the whole shape.
    Drag(view, {drawn[2], drawn[3]}, {36, 28});
    ASSERT_EQ(window->mask().size(), 1u);
    EXPECT_TRUE(near(corners(), {drawn[0], drawn[1], 36, 28}))
        << ::testing::PrintToString(corners());
    const std::vector<int> resized = corners();
    // A drag from inside the box, from 15,15 to 13,17, shifts the shape by about -2,2 and keeps
    // its width and height exactly.
    Drag(view, {15, 15}, {13, 17});
    ASSERT_EQ(window->mask().size(), 1u);
    const std::vector<int> moved = corners();
    EXPECT_EQ(moved[2] - moved[0], resized[2] - resized[0]);
    EXPECT_EQ(moved[3] - moved[1], resized[3] - resized[1]);
    EXPECT_TRUE(near({moved[0] - resized[0], moved[1] - resized[1]}, {-2, 2}))
        << ::testing::PrintToString(moved);
    // Moving and resizing edit the same shape in place, so it still holds two points and no new
    // shape appears.
    EXPECT_EQ(window->mask().back().points.size(), 2u);

    // Completed: no handles, and the next drag there draws a new shape.
    completed->click();
    EXPECT_FALSE(completed->isVisible());
    // Completing clears the adjustable box, which is why the next drag at 15,15 adds a second
    // shape.
    EXPECT_FALSE(view.adjustableBox().has_value());
    Drag(view, {15, 15}, {20, 20});
    EXPECT_EQ(window->mask().size(), 2u);
}

// Fade shows its outline box with a ninth handle for the round corners. Choosing square drops that
// handle, choosing round brings it back, and OK records the corner size and the edges.
TEST_F(EditorWindowTest, TheNinthHandleSetsTheRoundCornersOfFadesOutline)
{
    auto window = Open(Picture("a.png"));
    window->show();
    Trigger(*window, "function21");
    ASSERT_NE(window->panel(), nullptr);
    ImageView &view = *window->view();
    ASSERT_TRUE(view.adjustableBox().has_value());
    ASSERT_TRUE(view.adjustableBox()->corner.has_value());
    const CropRect rect = view.adjustableBox()->rect;
    // The default box is inset by a tenth of each side: 40/10 = 4 and 30/10 = 3 give 4,3 to 36,27.
    EXPECT_EQ(rect, (CropRect{4, 3, 36, 27}));
    const auto [hx, hy] = CornerHandle(rect, {32, 32});
    // Dragging the corner handle to 30,22, six and five pixels inside the right and bottom edges,
    // is expected to give corners of about 12 by 10.
    Drag(view, {hx, hy}, {30, 22});
    // Square corners have no ninth handle.
    window->panel()->findChild<QRadioButton *>("square")->click();
    EXPECT_FALSE(view.adjustableBox()->corner.has_value());
    // Going back to round restores the corner handle for the box.
    window->panel()->findChild<QRadioButton *>("round")->click();
    // An edge handle.
    Drag(view, {4, 3}, {2, 1});
    window->panel()->findChild<QPushButton *>("ok")->click();
    ASSERT_EQ(window->session().done().size(), 1u);
    const auto &fade = std::get<FadeParams>(window->session().done()[0].params);
    EXPECT_LE(std::abs(fade.outline.cornerWidth - 12) + std::abs(fade.outline.cornerHeight - 10),
              4);
    // The drag from the top left corner moves left and top to about 2,1 and leaves right and
    // bottom at 36,27.
    EXPECT_LE(std::abs(fade.outline.left - 2) + std::abs(fade.outline.top - 1), 2);
    EXPECT_EQ(std::tie(fade.outline.right, fade.outline.bottom), std::tuple(36, 27));
    // After OK the box is no longer shown.
    EXPECT_FALSE(view.adjustableBox().has_value());
}

// Defocus and fade both preview in a split view. Fade moves the divider to 1, and on cancel it
// puts back the earlier 50 unless the divider was moved meanwhile.
TEST_F(EditorWindowTest, DefocusAndFadePreviewSplitFadeWithTheDividerAtTheLeft)
{
    auto window = Open(Picture("a.png"));
    window->show();
    ImageView &view = *window->view();
    Trigger(*window, "function19");
    // Changing a value starts the preview, and the preview is what splits the view.
    window->panel()->findChild<QSpinBox *>("value0")->setValue(60);
    EXPECT_TRUE(view.isSplit());
    window->panel()->findChild<QPushButton *>("cancel")->click();
    EXPECT_FALSE(view.isSplit());

    // Fade takes the divider to the left and gives it back unless it was moved.
    for (const double moved : {0.0, 30.0}) {
        SCOPED_TRACE(moved);
        Trigger(*window, "function21");
        EXPECT_TRUE(view.isSplit());
        EXPECT_EQ(view.divider(), 1);
        if (moved > 0)
            view.setDivider(moved);
        window->panel()->findChild<QPushButton *>("cancel")->click();
        // A divider that was not moved returns to 50, and one moved to 30 keeps that place after
        // cancel.
        EXPECT_EQ(view.divider(), moved > 0 ? moved : 50);
    }
}

// Each red eye ellipse becomes its own recorded step when processAnother or OK is pressed. An
// ellipse touching the picture's edge is refused with a message, and cancel removes only the steps
// of the current visit.
TEST_F(EditorWindowTest, RedEyeRecordsAStepPerEyeAndCancelTakesTheVisitBack)
{
    auto window = Open(Picture("a.png"));
    window->show();
    CIDImage start;
    ASSERT_EQ(start.CopyFrom(window->picture()), codec::kOk);
    // Opens the red eye panel and returns it, so each visit starts the same way.
    const auto red = [&] {
        Trigger(*window, "function16");
        return window->panel();
    };
    AdjustmentPanel *panel = red();
    ASSERT_NE(panel, nullptr);
    // The panel starts with saturation 50 and range 75, the values every recorded step is checked
    // for below.
    EXPECT_EQ(panel->values(), (std::vector<int>{50, 75}));
    Drag(*window->view(), {4, 4}, {16, 16});
    panel->findChild<QPushButton *>("processAnother")->click();
    ASSERT_EQ(window->session().done().size(), 1u);
    EXPECT_EQ(Bytes(window->picture()), Bytes(start)); // only the preview shows it yet
    // An ellipse reaching the picture's edge is refused.
    Drag(*window->view(), {20, 5}, {60, 60});
    panel->findChild<QPushButton *>("processAnother")->click();
    EXPECT_EQ(Messages(), (std::vector<std::string>{std::string(kInvalidRedEye)}));
    // The refused ellipse records nothing.
    EXPECT_EQ(window->session().done().size(), 1u);
    Drag(*window->view(), {22, 8}, {34, 20});
    panel->findChild<QPushButton *>("ok")->click();
    ASSERT_EQ(window->session().done().size(), 2u);
    // The second ellipse of the same visit is numbered step 1, after the first ellipse's step 0.
    EXPECT_EQ(window->session().done()[1].step, 1);
    CIDImage expected;
    ASSERT_EQ(expected.CopyFrom(start), codec::kOk);
    // Replaying every recorded step on a copy of the start must reproduce the window's picture
    // byte for byte.
    for (const EditOperation &step : window->session().done()) {
        const auto &p = std::get<RedEyeParams>(step.params);
        EXPECT_EQ(p.saturation, 50);
        EXPECT_EQ(p.range, 75);
        ASSERT_EQ(ApplyOperation(step, expected, 1), codec::kOk);
    }
    EXPECT_EQ(Bytes(window->picture()), Bytes(expected));
    EXPECT_NE(Bytes(expected), Bytes(start));

    // Cancel takes back every step of its visit.
    panel = red();
    Drag(*window->view(), {4, 14}, {16, 26});
    panel->findChild<QPushButton *>("processAnother")->click();
    EXPECT_EQ(window->session().done().size(), 3u);
    panel->findChild<QPushButton *>("cancel")->click();
    EXPECT_EQ(window->session().done().size(), 2u);
    EXPECT_EQ(Bytes(window->picture()), Bytes(expected));
}

// Defocus records its drawn rectangle, round shape, soft edge and strength, and fade with
// untouched defaults records its inset outline. Each recorded step, replayed on a copy, matches
// the window's picture.
TEST_F(EditorWindowTest, DefocusAndFadeWorkOutsideTheRectangleDrawnOrTheInsetPicture)
{
    auto window = Open(Picture("a.png"));
    window->show();
    CIDImage expected;
    ASSERT_EQ(expected.CopyFrom(window->picture()), codec::kOk);

    Trigger(*window, "function19");
    AdjustmentPanel *panel = window->panel();
    ASSERT_NE(panel, nullptr);
    Drag(*window->view(), {6, 4}, {30, 24});
    // The round choice is what makes the outline shape 1, as checked below.
    panel->findChild<QRadioButton *>("round")->click();
    panel->findChild<QCheckBox *>("soft")->setChecked(true);
    panel->findChild<QSpinBox *>("value0")->setValue(60);
    panel->findChild<QPushButton *>("ok")->click();
    ASSERT_EQ(window->session().done().size(), 1u);
    const auto &defocus = std::get<DefocusParams>(window->session().done()[0].params);
    EXPECT_EQ(defocus.strength, 60);
    EXPECT_TRUE(defocus.soft);
    EXPECT_EQ(defocus.outline.shape, 1);
    // The outline edges may differ from the drag by up to two pixels in total at each corner,
    // because of the view's rounding.
    EXPECT_LE(std::abs(defocus.outline.left - 6) + std::abs(defocus.outline.top - 4), 2);
    EXPECT_LE(std::abs(defocus.outline.right - 30) + std::abs(defocus.outline.bottom - 24), 2);
    ASSERT_EQ(ApplyOperation(window->session().done()[0], expected, 1), codec::kOk);
    EXPECT_EQ(Bytes(window->picture()), Bytes(expected));

    // Fade records its defaults: a round rectangle inset by a tenth, half the transition, white.
    Trigger(*window, "function21");
    window->panel()->findChild<QPushButton *>("ok")->click();
    ASSERT_EQ(window->session().done().size(), 2u);
    const auto &fade = std::get<FadeParams>(window->session().done()[1].params);
    EXPECT_EQ(fade.transition, 50);
    // White is 0xFFFFFF in the red, green, blue packing the parameters use.
    EXPECT_EQ(fade.colour, 0xFFFFFFu);
    EXPECT_EQ(fade.outline.shape, 1);
    EXPECT_EQ(
        std::tie(fade.outline.left, fade.outline.top, fade.outline.right, fade.outline.bottom),
        std::tuple(4, 3, 36, 27));
    // Steps are replayed in order on the same copy, so the fade result builds on the defocus
    // result.
    ASSERT_EQ(ApplyOperation(window->session().done()[1], expected, 1), codec::kOk);
    EXPECT_EQ(Bytes(window->picture()), Bytes(expected));
}

// Each text box becomes a step when Add is pressed or on OK, and it is drawn only inside its box.
// A cancelled visit removes its own boxes, and OK with empty text records nothing.
TEST_F(EditorWindowTest, TextBoxesAreStepsDrawnInTheirBoxesAndCancelTakesTheVisitBack)
{
    // A 200 by 120 picture leaves room for two text boxes at 12 points.
    auto window = Open(Picture("a.png", 200, 120));
    window->show();
    CIDImage start;
    ASSERT_EQ(start.CopyFrom(window->picture()), codec::kOk);
    Trigger(*window, "function26");
    AdjustmentPanel *panel = window->panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(window->windowTitle(), "VMK Retouch - Add Text to Photo");
    auto *name = panel->findChild<QComboBox *>("fontName");
    auto *style = panel->findChild<QComboBox *>("fontStyle");
    auto *size = panel->findChild<QComboBox *>("fontSize");
    auto *text = panel->findChild<QPlainTextEdit *>("text");
    ASSERT_TRUE(name && style && size && text);
    EXPECT_EQ(name->currentText(), "Arial");
    EXPECT_EQ(style->currentText(), "Normal");
    EXPECT_EQ(size->currentText(), "24");
    // What is typed is capped at 2000 characters.
    text->setPlainText(QString(2100, u'x'));
    EXPECT_EQ(text->toPlainText().size(), 2000);

    Drag(*window->view(), {10, 10}, {190, 60});
    style->setCurrentText("Bold Italic");
    size->setCurrentText("12");
    text->setPlainText("Wrapped words in the first box");
    panel->findChild<QPushButton *>("addTextBox")->click();
    ASSERT_EQ(window->session().done().size(), 1u);
    // Adding a box records it and clears the text field for the next box.
    EXPECT_TRUE(text->toPlainText().isEmpty());
    EXPECT_EQ(Bytes(window->picture()), Bytes(start)); // only the preview shows it yet
    // The second box is recorded by OK rather than by addTextBox.
    Drag(*window->view(), {20, 70}, {120, 110});
    text->setPlainText("Second");
    panel->findChild<QPushButton *>("ok")->click();
    ASSERT_EQ(window->session().done().size(), 2u);

    // These are the inclusive corners of the two drags. The recorded right and bottom are one past
    // them, hence the p.right - 1 below.
    const QRect boxes[] = {{QPoint(10, 10), QPoint(189, 59)}, {QPoint(20, 70), QPoint(119, 109)}};
    CIDImage expected;
    ASSERT_EQ(expected.CopyFrom(start), codec::kOk);
    for (std::size_t i = 0; i < 2; ++i) {
        const EditOperation &step = window->session().done()[i];
        EXPECT_EQ(step.step, static_cast<int>(i));
        const auto &p = std::get<TextParams>(step.params);
        EXPECT_EQ(p.face, "Arial");
        // Bold Italic becomes weight 700 with italic set.
        EXPECT_EQ(p.weight, 700);
        EXPECT_TRUE(p.italic);
        EXPECT_EQ(p.points, 12);
        EXPECT_EQ(p.colour, 0xFFFFFFu);
        // The view may round a corner by a pixel at zooms that are not whole.
        EXPECT_LE(std::abs(p.left - boxes[i].left()) + std::abs(p.top - boxes[i].top()), 2);
        EXPECT_LE(std::abs(p.right - 1 - boxes[i].right())
                      + std::abs(p.bottom - 1 - boxes[i].bottom()),
                  2);
        ASSERT_EQ(ApplyOperation(step, expected, 1), codec::kOk);
    }
    EXPECT_EQ(std::get<TextParams>(window->session().done()[1].params).text, "Second");
    EXPECT_EQ(Bytes(window->picture()), Bytes(expected));
    // Ink inside the boxes only.
    const auto before = Bytes(start), after = Bytes(window->picture());
    // Counts the pixels whose three bytes differ from the start, and each one must lie within two
    // pixels of a box.
    int changed = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * 200 + x) * 3;
            if (std::memcmp(&before[i], &after[i], 3) == 0)
                continue;
            ++changed;
            const QPoint p(x, y);
            ASSERT_TRUE(boxes[0].adjusted(-2, -2, 2, 2).contains(p)
                        || boxes[1].adjusted(-2, -2, 2, 2).contains(p))
                << x << "," << y;
        }
    // More than 100 changed pixels shows that the text was drawn at all.
    EXPECT_GT(changed, 100);

    // Cancel takes back the boxes of its visit; OK with no text records nothing.
    for (const char *ending : {"cancel", "ok"}) {
        SCOPED_TRACE(ending);
        Trigger(*window, "function26");
        panel = window->panel();
        ASSERT_NE(panel, nullptr);
        // The cancel visit adds one box, taking the count to three, and then cancel drops it. The
        // OK visit types nothing, so its OK adds nothing.
        if (std::string(ending) == "cancel") {
            panel->findChild<QPlainTextEdit *>("text")->setPlainText("Gone");
            panel->findChild<QPushButton *>("addTextBox")->click();
            EXPECT_EQ(window->session().done().size(), 3u);
        }
        panel->findChild<QPushButton *>(ending)->click();
        EXPECT_EQ(window->session().done().size(), 2u);
        EXPECT_EQ(Bytes(window->picture()), Bytes(expected));
    }
}

// A point of the picture in the view's pixels, as Drag maps it.
// Pixels that differ between two pictures of a width.
std::vector<QPoint> Changed(const CIDImage &a, const CIDImage &b)
{
    // Both pictures are read with the first picture's width and height at three bytes per pixel,
    // and each pixel whose bytes differ is listed.
    std::vector<QPoint> points;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * a.Width() + x) * 3;
            if (std::memcmp(a.Pixels() + i, b.Pixels() + i, 3) != 0)
                points.push_back({x, y});
        }
    return points;
}

// Within reach of the polyline through the points.
bool NearPolyline(const std::vector<MaskPoint> &line, QPoint p, double reach)
{
    // The loop runs once per segment. A one-point line still gets one pass, because the bound is
    // at least 2 and the end index is clamped to the last point, so its segment collapses to that
    // point.
    for (std::size_t i = 0; i + 1 < std::max<std::size_t>(line.size(), 2); ++i) {
        const MaskPoint a = line[i], b = line[std::min(i + 1, line.size() - 1)];
        const double ex = b.x - a.x, ey = b.y - a.y, px = p.x() - a.x, py = p.y() - a.y;
        const double length2 = ex * ex + ey * ey;
        // t is the point's projection onto the segment, clamped to 0..1 so the nearest point stays
        // on the segment; a zero-length segment uses its start.
        const double t = length2 > 0 ? std::clamp((px * ex + py * ey) / length2, 0.0, 1.0) : 0;
        // hypot gives the distance from the point to that nearest point on the segment.
        if (std::hypot(px - t * ex, py - t * ey) <= reach)
            return true;
    }
    return false;
}

// A right click picks up the colour under the pointer, and a left drag is previewed while it is
// drawn and recorded at release. Once OK is pressed, the picture changes only near the stroke.
TEST_F(EditorWindowTest, PaintStrokesChangeThePictureWhereStrokedAndARightClickTakesAColour)
{
    auto window = Open(Picture("a.png", 60, 40));
    window->show();
    CIDImage start;
    ASSERT_EQ(start.CopyFrom(window->picture()), codec::kOk);
    Trigger(*window, "function27");
    AdjustmentPanel *panel = window->panel();
    ASSERT_NE(panel, nullptr);
    auto *brush = panel->findChild<BrushSizeButton *>("brushSize");
    ASSERT_NE(brush, nullptr);
    // The brush starts at 16 view pixels and is set to 8 below.
    EXPECT_EQ(brush->brushSize(), 16);
    EXPECT_FALSE(brush->accessibleName().isEmpty());
    ImageView &view = *window->view();
    brush->setBrushSize(8);

    // A right click takes the colour under the pointer.
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, ViewPoint(view, {5, 7}));
    // Picture pixel 5,7 in a 60-wide three-byte picture sits at (7*60+5)*3.
    const std::uint8_t *under = start.Pixels() + (7 * 60 + 5) * 3;
    EXPECT_EQ(panel->colour(),
              static_cast<std::uint32_t>(under[0] << 16 | under[1] << 8 | under[2]));
    panel->setColour(0xFF0000);
    panel->findChild<QSpinBox *>("value0")->setValue(25);

    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, ViewPoint(view, {10, 20}));
    QTest::mouseMove(view.viewport(), ViewPoint(view, {25, 20}));
    // Previewed while it is drawn.
    const std::uint8_t *before = start.Pixels() + (20 * 60 + 18) * 3;
    EXPECT_NE(view.shown().pixel(18, 20), qRgb(before[0], before[1], before[2]));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, ViewPoint(view, {40, 20}));
    // The stroke is recorded at release, but the picture itself changes only on OK.
    ASSERT_EQ(window->session().done().size(), 1u);
    EXPECT_EQ(Bytes(window->picture()), Bytes(start)); // only the preview shows it yet
    panel->findChild<QPushButton *>("ok")->click();
    ASSERT_EQ(window->session().done().size(), 1u);

    const auto &p = std::get<PaintParams>(window->session().done()[0].params);
    EXPECT_EQ(p.colour, 0xFF0000u);
    EXPECT_EQ(p.transparency, 25);
    // The diameter is the brush's 8 view pixels in picture pixels, with at least 1: at 50 % that
    // is 16, and at 400 % it is 2.
    EXPECT_EQ(p.diameter, std::max(1, static_cast<int>(8 * 100 / view.zoom())));
    ASSERT_GE(p.stroke.size(), 2u);
    // The stroke starts near x 10 and ends near x 40, with two pixels of slack in total.
    EXPECT_LE(std::abs(p.stroke.front().x - 10) + std::abs(p.stroke.back().x - 40), 2);
    CIDImage expected;
    ASSERT_EQ(expected.CopyFrom(start), codec::kOk);
    ASSERT_EQ(ApplyOperation(window->session().done()[0], expected, 1), codec::kOk);
    EXPECT_EQ(Bytes(window->picture()), Bytes(expected));
    const std::vector<QPoint> changed = Changed(start, window->picture());
    EXPECT_GE(changed.size(), 30u); // a line at least, whatever the zoom made of the brush
    for (const QPoint &point : changed)
        ASSERT_TRUE(NearPolyline(p.stroke, point, p.diameter / 2.0 + 1))
            << point.x() << "," << point.y();
}

// updateMask hides the paint panel behind the mask panel, where drags draw mask shapes. OK returns
// to the paint panel, and its next stroke is limited to the mask.
TEST_F(EditorWindowTest, UpdateMaskOpensTheMaskPanelOverAStrokePanelAndReturnsToIt)
{
    auto window = Open(Picture("a.png", 60, 40));
    window->show();
    CIDImage start;
    ASSERT_EQ(start.CopyFrom(window->picture()), codec::kOk);
    Trigger(*window, "function27");
    AdjustmentPanel *panel = window->panel();
    ASSERT_NE(panel, nullptr);
    // Green is set so that the later stroke differs from the picture.
    panel->setColour(0x00FF00);
    panel->findChild<QPushButton *>("updateMask")->click();
    MaskPanel *maskPanel = window->maskPanel();
    ASSERT_NE(maskPanel, nullptr);
    EXPECT_TRUE(maskPanel->isVisible());
    EXPECT_FALSE(panel->isVisible());
    // The drag draws a mask, not a stroke.
    Drag(*window->view(), {0, 0}, {30, 40});
    EXPECT_TRUE(window->session().done().empty());
    ASSERT_EQ(window->mask().size(), 1u);
    maskPanel->findChild<QPushButton *>("ok")->click();
    EXPECT_EQ(window->maskPanel(), nullptr);
    EXPECT_EQ(window->panel(), panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(window->windowTitle(), "VMK Retouch - Paint");

    // A stroke across the whole picture paints the left part only.
    ImageView &view = *window->view();
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, ViewPoint(view, {2, 20}));
    QTest::mouseMove(view.viewport(), ViewPoint(view, {30, 20}));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, ViewPoint(view, {58, 20}));
    panel->findChild<QPushButton *>("ok")->click();
    ASSERT_EQ(window->session().done().size(), 1u);
    const auto &paint = std::get<PaintParams>(window->session().done()[0].params);
    // The paint step carries the mask serialised as the window holds it.
    EXPECT_EQ(paint.area.mask, SerialiseMask(window->mask()));
    const std::vector<QPoint> changed = Changed(start, window->picture());
    ASSERT_FALSE(changed.empty());
    for (const QPoint &point : changed)
        ASSERT_LT(point.x(), 31) << point.x() << "," << point.y();
    EXPECT_TRUE(
        std::any_of(changed.begin(), changed.end(), [](const QPoint &p) { return p.x() > 20; }));
}

// The colour button's popup has 40 named swatches and a more-colours button. Each pick emits
// colourChosen and closes the popup, and Automatic brings back the button's starting colour.
TEST(ColorButtonTest, ThePopupBelowTheButtonOffersAutomaticAndFortyNamedColours)
{
    QWidget parent;
    parent.resize(300, 200);
    CColorButton button(0x000000, &parent);
    button.move(20, 20);
    parent.show();
    std::vector<std::uint32_t> chosen;
    QObject::connect(&button, &CColorButton::colourChosen,
                     [&](std::uint32_t colour) { chosen.push_back(colour); });
    QMenu *popup = button.popup();
    int named = 0;
    // A swatch counts when its tooltip is not empty and its accessible name equals that tooltip.
    for (const QToolButton *swatch : popup->findChildren<QToolButton *>())
        named += !swatch->toolTip().isEmpty() && swatch->accessibleName() == swatch->toolTip();
    EXPECT_EQ(named, 40);
    ASSERT_NE(popup->findChild<QPushButton *>("moreColors"), nullptr);

    // Each pick, made while the popup is open: the colour, then Automatic.
    for (const char *pick : {"Gold", "automatic"}) {
        SCOPED_TRACE(pick);
        QPoint shownAt;
        // The zero-delay timer fires inside the event loop that the button click starts. So it can
        // read where the popup opened and click an entry while the popup is open.
        QTimer::singleShot(0, popup, [&] {
            shownAt = popup->pos();
            QAbstractButton *entry = popup->findChild<QAbstractButton *>(pick);
            ASSERT_NE(entry, nullptr);
            entry->click();
        });
        QTest::mouseClick(&button, Qt::LeftButton);
        // The popup must open at or below the button's bottom edge in screen coordinates, allowing
        // one pixel.
        EXPECT_GE(shownAt.y(), button.mapToGlobal(QPoint(0, button.height())).y() - 1);
        EXPECT_FALSE(popup->isVisible());
    }
    // Gold emits 0xFFD700, and Automatic emits the starting colour 0x000000.
    EXPECT_EQ(chosen, (std::vector<std::uint32_t>{0xFFD700, 0x000000}));
    EXPECT_EQ(button.colour(), 0x000000u);
}

// The first click sets the clone source, and a later drag paints from it. Ctrl at a release keeps
// the stroke open, a Shift press adds a straight level segment, and releasing Ctrl records the
// stroke.
TEST_F(EditorWindowTest, CloneTakesItsSourceFirstAndCtrlKeepsAStrokeOpenForStraightSegments)
{
    auto window = Open(Picture("a.png", 60, 40));
    window->show();
    CIDImage start;
    ASSERT_EQ(start.CopyFrom(window->picture()), codec::kOk);
    Trigger(*window, "function18");
    AdjustmentPanel *panel = window->panel();
    ASSERT_NE(panel, nullptr);
    ImageView &view = *window->view();
    // A brush of 6 view pixels gives the diameter checked below.
    panel->findChild<BrushSizeButton *>("brushSize")->setBrushSize(6);

    // The first click is the source; the stroke starts at the next press.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, ViewPoint(view, {40, 10}));
    EXPECT_TRUE(window->session().done().empty());
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, ViewPoint(view, {10, 30}));
    QTest::mouseMove(view.viewport(), ViewPoint(view, {15, 30}));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, ViewPoint(view, {20, 30}));
    // The drag from 10,30 to 20,30 is the first recorded clone step.
    ASSERT_EQ(window->session().done().size(), 1u);

    // Ctrl at the release keeps the stroke open; a press with Shift adds a level segment.
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, ViewPoint(view, {8, 5}));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::ControlModifier,
                        ViewPoint(view, {8, 5}));
    // A move with no button held, while the stroke is open, draws nothing and records nothing.
    QTest::mouseMove(view.viewport(), ViewPoint(view, {20, 9}));
    EXPECT_EQ(window->session().done().size(), 1u);
    // With Shift, the segment to 30,8 is kept level with the stroke's start row, 5.
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier,
                      ViewPoint(view, {30, 8}));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::ControlModifier,
                        ViewPoint(view, {30, 8}));
    EXPECT_EQ(window->session().done().size(), 1u);
    // Releasing Control ends the open stroke and records it as the second step.
    QTest::keyRelease(&view, Qt::Key_Control);
    ASSERT_EQ(window->session().done().size(), 2u);
    panel->findChild<QPushButton *>("ok")->click();

    const auto &first = std::get<CloneParams>(window->session().done()[0].params);
    // The offset is the source minus the stroke start: 40-10 = 30 and 10-30 = -20.
    EXPECT_LE(std::abs(first.offsetX - 30) + std::abs(first.offsetY + 20), 2);
    EXPECT_EQ(first.diameter, std::max(1, static_cast<int>(6 * 100 / view.zoom())));
    EXPECT_EQ(first.transparency, 0);
    const auto &second = std::get<CloneParams>(window->session().done()[1].params);
    EXPECT_EQ(window->session().done()[1].step, 1);
    // The start, the level segment's end, and where the drag from there was released.
    ASSERT_EQ(second.stroke.size(), 3u);
    // The level segment keeps the start's y and ends near x 30, and the third point is the release
    // at y 8.
    EXPECT_EQ(second.stroke[1].y, second.stroke[0].y);
    EXPECT_LE(std::abs(second.stroke[1].x - 30), 1);
    EXPECT_LE(std::abs(second.stroke[2].y - 8), 1);

    CIDImage expected;
    ASSERT_EQ(expected.CopyFrom(start), codec::kOk);
    for (const EditOperation &step : window->session().done())
        ASSERT_EQ(ApplyOperation(step, expected, 1), codec::kOk);
    EXPECT_EQ(Bytes(window->picture()), Bytes(expected));
    const std::vector<QPoint> changed = Changed(start, window->picture());
    EXPECT_GT(changed.size(), 20u);
    for (const QPoint &point : changed)
        ASSERT_TRUE(NearPolyline(first.stroke, point, first.diameter / 2.0 + 1)
                    || NearPolyline(second.stroke, point, second.diameter / 2.0 + 1))
            << point.x() << "," << point.y();
}

// Undo rebuilds the picture from its start file. If that file is gone, the undo fails with the
// open error and leaves the picture and the history as they were.
TEST_F(EditorWindowTest, AnUndoWhoseStartPictureIsGoneSaysSoAndKeepsThePicture)
{
    const std::string path = Picture("a.png");
    auto window = Open(path);
    Trigger(*window, "function25");
    const auto grey = Bytes(window->picture());
    std::filesystem::remove(path);
    window->findChild<QToolButton *>("undo")->click();
    EXPECT_EQ(Messages(), (std::vector<std::string>{OpenFailedText(path)}));
    EXPECT_EQ(Bytes(window->picture()), grey);
    EXPECT_EQ(window->session().done().size(), 1u);
    // The failed undo moves nothing into the undone list.
    EXPECT_TRUE(window->session().undone().empty());
}

// Enter and Escape do not close the window. With an unsaved change the close box asks first:
// Cancel keeps the window open, and No closes it with result 1.
TEST_F(EditorWindowTest, EnterAndEscapeDoNotEndTheRunTheCloseBoxAsksFirst)
{
    auto window = Open(Picture("a.png"));
    window->show();
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_TRUE(window->isVisible());

    Trigger(*window, "function83");
    // Each answer is queued before the call that prompts, because the scripted prompt answers when
    // it is shown.
    prompt.queue(PromptAnswer::Cancel);
    window->close();
    EXPECT_TRUE(window->isVisible());
    prompt.queue(PromptAnswer::No);
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), 1);
    // Both close attempts ask the same question, so the prompt shows that text twice.
    EXPECT_EQ(Messages(), (std::vector<std::string>(2, std::string(kModifiedBeforeExit))));
}

// A save into a missing folder fails with one prompt and keeps the history. A save with an unknown
// ending writes JPEG, clears the history, and becomes the start for later undo.
TEST_F(EditorWindowTest, SaveAsWritesJpegForAnUnknownEndingAndAFailedSaveKeepsTheHistory)
{
    auto window = Open(Picture("a.png"));
    Trigger(*window, "function25");
    // The scripted chooser answers the next save dialog with a path inside a folder that does not
    // exist.
    files.saves = {(dir / "missing" / "b.jpg").string()};
    Trigger(*window, "saveAs");
    EXPECT_EQ(window->session().done().size(), 1u);
    EXPECT_EQ(prompt.shown().size(), 1u);

    const std::string saved = (dir / "b.unknown").string();
    files.saves = {saved};
    // Sets the stored JPEG quality before the save that uses it.
    settings.setInt(kEditorSection, kJpegQualityKey, 90);
    Trigger(*window, "saveAs");
    EXPECT_TRUE(window->session().done().empty());
    EXPECT_EQ(window->path(), saved);
    EXPECT_EQ(window->windowTitle().toStdString(), "VMK Retouch - " + saved);
    std::ifstream in(saved, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // A JPEG file begins with the start-of-image marker FF D8.
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8");
    // Undo now starts from the saved file.
    Trigger(*window, "function80");
    window->findChild<QToolButton *>("undo")->click();
    // Undo after the save goes back to the saved file, which has the 40-pixel width.
    EXPECT_EQ(window->picture().Width(), 40);
}

// Opening over unsaved work asks first. Yes leads to a save dialog, cancelled here, so the open
// stops; No drops the edits and opens the other file.
TEST_F(EditorWindowTest, OpenAfterEditsStopsWhenTheSaveIsCancelled)
{
    auto window = Open(Picture("a.png"));
    const std::string other = Picture("other.png");
    Trigger(*window, "function25");
    files.opens = {other};
    prompt.queue(PromptAnswer::Yes); // save first: its dialog is cancelled
    Trigger(*window, "open");
    // The open chooser was never asked, so its scripted answer is still queued.
    EXPECT_EQ(files.opens.size(), 1u);
    EXPECT_EQ(window->session().done().size(), 1u);

    prompt.queue(PromptAnswer::No);
    Trigger(*window, "open");
    EXPECT_EQ(window->path(), other);
    // Opening a new file starts a new, empty history.
    EXPECT_TRUE(window->session().done().empty());
    EXPECT_EQ(settings.getText(settings::kRecentFiles, "File1"), other);
}

// A recent entry that fails to open is reported and removed, so the entries behind it move up.
TEST_F(EditorWindowTest, ARecentFileThatNoLongerOpensLeavesTheList)
{
    const std::string kept = Picture("kept.png");
    const std::string gone = (dir / "gone.png").string();
    settings.setText(settings::kRecentFiles, "File1", gone);
    settings.setText(settings::kRecentFiles, "File2", kept);
    // An empty path starts the window with no picture.
    auto window = Open("");
    EXPECT_NE(window->findChild<QAction *>("recent2"), nullptr);
    Trigger(*window, "recent1");
    EXPECT_EQ(Messages(), (std::vector<std::string>{OpenFailedText(gone)}));
    // After the failure, the kept file has moved from File2 to File1.
    EXPECT_EQ(settings.getText(settings::kRecentFiles, "File1"), kept);
    Trigger(*window, "recent1");
    EXPECT_TRUE(window->isLoaded());
    EXPECT_EQ(window->path(), kept);
}

// The JPEG quality dialog offers 50 to 100, starts at 75 when nothing is stored, and stores the
// value that is accepted.
TEST_F(EditorWindowTest, JpegQualityIsChosenFrom50To100)
{
    auto window = Open("");
    int shown = 0;
    // The dialog is modal, so the zero-delay timer runs inside its event loop and answers it.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = dialog->intValue();
        EXPECT_EQ(dialog->intMinimum(), 50);
        EXPECT_EQ(dialog->intMaximum(), 100);
        dialog->setIntValue(90);
        dialog->accept();
    });
    Trigger(*window, "jpegQuality");
    EXPECT_EQ(shown, 75);
    EXPECT_EQ(JpegQuality(settings), 90);
}

// Printing a 3 by 3 layout with 50 copies gives 9 prints per page on 6 pages, and the last page
// holds 50 - 45 = 5.
TEST_F(EditorWindowTest, PrintUsesThePictureUpTo50TimesWithCutLinesFromPageOne)
{
    auto window = Open(Picture("print.png"));
    const auto pdf = dir / "prints.pdf";
    QPrinter &printer = window->printer();
    // The printer writes a PDF file, so the shell tools can count its pages and images.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setResolution(72); // 50 prints stay small
    // The print dialog is modal. This callback runs inside it, checks the dialog's defaults and
    // accepts it.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<PrintDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->cutLines()->isChecked());
        EXPECT_EQ(dialog->copies()->value(), 1);
        EXPECT_EQ(dialog->copies()->minimum(), 1);
        EXPECT_EQ(dialog->copies()->maximum(), 50);
        dialog->types()->chooseType(19); // wallet: 3 x 3 on Letter
        dialog->copies()->setValue(50);
        EXPECT_EQ(dialog->document().grid().perPage(), 9);
        // 50 copies at 9 per page need 6 pages, rounding 50/9 up.
        EXPECT_EQ(dialog->document().pageCount(), 6);
        dialog->accept();
    });
    Trigger(*window, "print");
    EXPECT_TRUE(Messages().empty());
    std::smatch pages;
    // The page count is read from the shell tool's report, and a failed match prints the whole
    // report.
    const std::string info = test::ShellOutput("pdfinfo " + test::Quote(pdf));
    ASSERT_TRUE(std::regex_search(info, pages, std::regex("Pages:\\s+(\\d+)"))) << info;
    EXPECT_EQ(pages[1], "6");
    // Nine prints on each page but the last, which holds the last five.
    std::vector<int> prints(6);
    const std::string images = test::ShellOutput("pdfimages -list " + test::Quote(pdf));
    // Each image row of the listing starts with its page number, and only pages 1 to 6 are
    // counted.
    const std::regex row("\\n\\s*(\\d+)\\s+\\d+\\s+image");
    for (auto it = std::sregex_iterator(images.begin(), images.end(), row);
         it != std::sregex_iterator(); ++it)
        if (const int page = std::stoi((*it)[1]); page >= 1 && page <= 6)
            ++prints[static_cast<std::size_t>(page - 1)];
    EXPECT_EQ(prints, (std::vector<int>{9, 9, 9, 9, 9, 5})) << images;
}

// The print action is enabled only on a window that has opened a picture.
TEST_F(EditorWindowTest, PrintIsGreyedUntilAPictureIsOpen)
{
    auto window = Open("");
    auto *print = window->findChild<QAction *>(QStringLiteral("print"));
    ASSERT_NE(print, nullptr);
    EXPECT_FALSE(print->isEnabled());
    auto opened = Open(Picture("shown.png"));
    EXPECT_TRUE(opened->findChild<QAction *>(QStringLiteral("print"))->isEnabled());
}

// The view's background is navy with no picture and light grey around one. It is sampled at a
// corner that the centred picture leaves uncovered.
TEST_F(EditorWindowTest, TheViewIsNavyWithoutAPictureAndLightGreyAroundOne)
{
    struct Case
    {
        const char *name;
        std::string path;
        QColor background;
    };
    for (const Case &c : {Case{"no picture", "", QColor(0, 0, 128)},
                          Case{"a picture", Picture("small.png"), QColor(192, 192, 192)}}) {
        SCOPED_TRACE(c.name);
        auto window = Open(c.path);
        window->resize(1000, 700);
        window->show();
        auto *area = window->findChild<ImageView *>(QStringLiteral("viewArea"));
        ASSERT_NE(area, nullptr);
        // The picture at 100 % sits in the middle, so the corner is background.
        const QImage shot = area->viewport()->grab().toImage();
        EXPECT_EQ(QColor(shot.pixel(2, 2)), c.background);
        // Confirms that the sampled pixel 2,2 is outside the picture, so it shows only background.
        EXPECT_EQ(area->pictureRect().contains(2, 2), false);
    }
}

// A preview splits the view at a divider, with the original to its left and the preview to its
// right. Dragging clamps the divider to 1..99, and the caption shows only while the view is split.
TEST_F(EditorWindowTest, APreviewIsSplitAtADividerDraggedBetween1And99Percent)
{
    // A mid grey picture that brightening makes lighter.
    auto window = Open(FlatPicture("grey.png", 400, 300, 100));
    window->resize(1000, 700);
    window->show();
    auto *caption = window->findChild<QWidget *>(QStringLiteral("dividerCaption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_FALSE(caption->isVisibleTo(window.get()));
    Trigger(*window, "function10");
    // Raising value1 starts the brightening preview.
    window->panel()->findChild<QSpinBox *>("value1")->setValue(60);
    ImageView &view = *window->view();
    ASSERT_TRUE(view.isSplit());
    EXPECT_TRUE(caption->isVisibleTo(window.get()));
    EXPECT_EQ(view.divider(), 50);

    // Left of the divider's four lines the picture as it was, right of them the preview.
    const QColor before(100, 100, 100);
    // Samples the middle row dx pixels from the divider, clamped to the viewport so that a divider
    // at an edge still gives a pixel.
    const auto beside = [&view](int dx) {
        const QImage shot = view.viewport()->grab().toImage();
        return QColor(
            shot.pixel(std::clamp(view.dividerX() + dx, 0, shot.width() - 1), shot.height() / 2));
    };
    // Three pixels to the left clears the divider's four lines, and two to the right is past them.
    EXPECT_EQ(beside(-3), before);
    const QColor after = beside(2);
    EXPECT_GT(after.red(), 100);

    struct Drag
    {
        const char *name;
        int by; // view pixels
        double divider;
    };
    // Twice the viewport width overshoots either end, so the divider ends at the clamp, 99 or 1.
    const int far = view.viewport()->width() * 2;
    for (const Drag &drag :
         {Drag{"past the right edge", far, 99}, Drag{"past the left", -far, 1}}) {
        SCOPED_TRACE(drag.name);
        const QPoint from(view.dividerX(), view.viewport()->height() / 2);
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view.viewport(), QPoint(from.x() + drag.by / 2, from.y()));
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {},
                            QPoint(from.x() + drag.by, from.y()));
        EXPECT_EQ(view.divider(), drag.divider);
        // Near an edge, one side has no room for a sample, so that side is checked only when the
        // sample fits.
        if (view.dividerX() >= 3) {
            EXPECT_EQ(beside(-3), before);
        }
        if (view.dividerX() + 2 < view.viewport()->width()) {
            EXPECT_EQ(beside(2), after);
        }
    }
    // Dragging the divider draws nothing on the picture.
    EXPECT_TRUE(window->session().done().empty()); // the drags drew nothing

    window->panel()->findChild<QPushButton *>("cancel")->click();
    EXPECT_FALSE(view.isSplit());
    EXPECT_FALSE(caption->isVisibleTo(window.get()));
}

// The histogram counts each channel and scales the curves by the largest count, so each curve's
// highest point is at the top of the plot, with one column per level.
TEST_F(EditorWindowTest, TheHistogramDrawsEachChannelsCountsScaledByTheLargest)
{
    // Every pixel (200, 100, 50), a tenth (20, 40, 60): each curve peaks at the top.
    CIDImage picture;
    // 20 by 10 is 200 pixels, and the first 20 are the tenth.
    ASSERT_EQ(picture.Allocate(20, 10), codec::kOk);
    for (int i = 0; i < 200; ++i) {
        const bool tenth = i < 20;
        picture.Pixels()[i * 3] = tenth ? 20 : 200;
        picture.Pixels()[i * 3 + 1] = tenth ? 40 : 100;
        picture.Pixels()[i * 3 + 2] = tenth ? 60 : 50;
    }
    const auto path = dir / "counts.png";
    ASSERT_EQ(picture.SaveFile(path, ImageFormat::Png, 75), codec::kOk);
    auto window = Open(path.string());
    auto *histogram = window->findChild<HistogramView *>(QStringLiteral("histogram"));
    ASSERT_NE(histogram, nullptr);
    // 180 pixels have red 200 and 20 have blue 60, and 180 is the largest count in any channel.
    EXPECT_EQ(histogram->counts().red[200], 180u);
    EXPECT_EQ(histogram->counts().blue[60], 20u);
    EXPECT_EQ(histogram->counts().peak(), 180u);

    // Drawn in the frame's own size: the topmost pixel of each colour is its peak.
    histogram->setFixedSize(276, 296);
    const QImage shot = histogram->grab().toImage();
    struct Curve
    {
        const char *name;
        QColor colour;
        int value;
    };
    for (const Curve &curve : {Curve{"red", Qt::red, 200}, Curve{"green", QColor(0, 255, 0), 100},
                               Curve{"blue", Qt::blue, 50}}) {
        SCOPED_TRACE(curve.name);
        // x -1 marks that no pixel has been found yet. Rows are scanned from the top, and the
        // search stops at the first row holding the colour.
        QPoint top(-1, shot.height());
        for (int y = 0; y < shot.height() && top.x() < 0; ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (QColor(shot.pixel(x, y)) == curve.colour) {
                    top = {x, y};
                    break;
                }
        EXPECT_LE(top.y(), 12); // at the plot's top
        // The peak column is expected about 10 pixels right of the plot's left edge, plus the
        // channel value.
        EXPECT_NEAR(top.x(), 10 + curve.value, 2);
    }
}

// The locator outlines the part of the picture in view as a fraction of the whole. A release
// inside it scrolls the view, reaching the scroll ends at its corners, and a release outside
// leaves the view as it is.
TEST_F(EditorWindowTest, TheLocatorOutlinesTheVisiblePartAndAReleaseInsideScrollsTheView)
{
    auto window = Open(FlatPicture("large.png", 400, 300, 90));
    window->resize(1000, 700);
    window->show();
    auto *locator = window->findChild<LocatorView *>(QStringLiteral("locator"));
    ASSERT_NE(locator, nullptr);
    window->findChild<QPushButton *>(QStringLiteral("fit"))->click();
    EXPECT_EQ(locator->visiblePart(), QRectF(0, 0, 1, 1));

    // At 600 % only part of the picture shows; a release picks the part around the pointer.
    window->findChild<QSlider *>(QStringLiteral("zoomSlider"))->setValue(ZoomToPosition(600));
    auto *area = window->findChild<ImageView *>(QStringLiteral("viewArea"));
    ASSERT_GT(area->horizontalScrollBar()->maximum(), 0);
    EXPECT_LT(locator->visiblePart().width(), 1);
    struct Release
    {
        const char *name;
        QPoint at;
        bool atEnd;
    };
    const QPoint corner(locator->width() - 1, locator->height() - 1);
    for (const Release &release :
         {Release{"top left", {1, 1}, false}, Release{"bottom right", corner, true}}) {
        SCOPED_TRACE(release.name);
        // Each press is at the locator's centre, so only the release point decides the scroll.
        QTest::mousePress(locator, Qt::LeftButton, {}, locator->rect().center());
        QTest::mouseRelease(locator, Qt::LeftButton, {}, release.at);
        for (QScrollBar *bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
            EXPECT_EQ(bar->value(), release.atEnd ? bar->maximum() : 0);
        const QRectF part = locator->visiblePart();
        // The outline's left then sits at 0, or its right at 1, within 0.01.
        EXPECT_NEAR(release.atEnd ? part.right() : part.left(), release.atEnd ? 1 : 0, 0.01);
    }
    // Released outside the control: the view stays.
    QTest::mousePress(locator, Qt::LeftButton, {}, locator->rect().center());
    // The negated corner is outside the locator, so the view keeps the bottom right scroll from
    // before.
    QTest::mouseRelease(locator, Qt::LeftButton, {}, -corner);
    EXPECT_EQ(area->horizontalScrollBar()->value(), area->horizontalScrollBar()->maximum());
}

} // namespace
} // namespace vmk::editor

namespace vmk::editor {
namespace {

// With no stored placement, the window takes the default rectangle clamped to the work area. A
// stored placement off the screen is moved back into the area at its stored size.
TEST_F(EditorWindowTest, AFirstRunOpensAtTheDefaultPlaceAndAStoredOneComesBackOnScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const ScreenRect work{area.x(), area.y(), area.width(), area.height()};
    {
        SCOPED_TRACE("first run");
        auto window = Open(Picture("a.png"));
        const ScreenRect expected = ClampToWorkArea(DefaultWindowRect(work), work);
        EXPECT_EQ(window->pos(), QPoint(expected.left, expected.top));
        EXPECT_EQ(window->size(), QSize(expected.width, expected.height));
    }
    {
        SCOPED_TRACE("off the screen");
        // A left edge beyond the screen's right edge and a top of -800 put the stored window fully
        // off the screen.
        settings.setInt(kEditorSection, "Window Left", area.right() + 500);
        settings.setInt(kEditorSection, "Window Top", -800);
        settings.setInt(kEditorSection, "Window Width", 700);
        settings.setInt(kEditorSection, "Window Height", 520);
        auto window = Open(Picture("a.png"));
        // The whole window rectangle must lie inside the available area after the move.
        EXPECT_TRUE(area.contains(QRect(window->pos(), window->size())));
        EXPECT_EQ(window->size(), QSize(700, 520));
    }
}

// Exit and the close box store the window's place and size, but the host's Save and Exit and
// Cancel and Exit do not.
TEST_F(EditorWindowTest, OnlyExitAndTheCloseBoxWriteThePlacement)
{
    struct Case
    {
        const char *name;
        bool host;
        std::function<void(EditorWindow &)> leave;
        bool written;
    };
    const Case cases[] = {
        {"Exit", false, [](EditorWindow &w) { Trigger(w, "exit"); }, true},
        {"close box", false, [](EditorWindow &w) { w.close(); }, true},
        {"Save and Exit", true, [](EditorWindow &w) { Trigger(w, "saveAndExit"); }, false},
        {"Cancel and Exit", true, [](EditorWindow &w) { Trigger(w, "cancelAndExit"); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The section is cleared for each case, so any key found afterwards was written by that
        // case.
        settings.removeSection(kEditorSection);
        int photo = 0;
        // Host cases build the window directly with the host services, and the other cases open a
        // picture standalone.
        auto window = c.host
            ? std::make_unique<EditorWindow>(EditorStart{"", &photo, false},
                                             EditorServices{host, settings, prompt, files})
            : Open(Picture("a.png"));
        window->show();
        window->move(40, 30);
        c.leave(*window);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(settings.contains(kEditorSection, "Window Left"), c.written);
        if (c.written) {
            EXPECT_EQ(settings.getInt(kEditorSection, "Window Left", 0), 40);
            EXPECT_EQ(settings.getInt(kEditorSection, "Window Width", 0), window->width());
            // A default of 1 makes this check fail unless a 0, for not maximised, was stored.
            EXPECT_EQ(settings.getInt(kEditorSection, "Window Maximized", 1), 0);
        }
    }
}

// Below its minimum the window stays at the minimum size, and at that width the histogram group
// hides. Twice that width shows the group again.
TEST_F(EditorWindowTest, ANarrowWindowHidesTheHistogramAndKeepsItsMinimumSize)
{
    auto window = Open(Picture("a.png"));
    window->show();
    auto *histogram = window->findChild<QWidget *>(QStringLiteral("histogramGroup"));
    ASSERT_NE(histogram, nullptr);
    const QSize minimum = window->minimumSize();
    EXPECT_GT(minimum.width(), 300);
    EXPECT_GT(minimum.height(), 200);
    window->resize(100, 100);
    EXPECT_EQ(window->size(), minimum);
    EXPECT_FALSE(histogram->isVisibleTo(window.get()));
    window->resize(minimum.width() * 2, minimum.height());
    EXPECT_TRUE(histogram->isVisibleTo(window.get()));
    window->resize(minimum.width(), minimum.height());
    EXPECT_FALSE(histogram->isVisibleTo(window.get()));
}

} // namespace
} // namespace vmk::editor

namespace vmk::editor {
namespace {

// Collects each item's accessible name, or its text when the name is empty, in order.
std::vector<QString> ItemTexts(const FunctionMenuWindow &menu)
{
    std::vector<QString> texts;
    for (const FunctionMenuItem *item : menu.items())
        texts.push_back(item->accessibleName().isEmpty() ? item->text() : item->accessibleName());
    return texts;
}

// The function menu is a 230-pixel column of 40-pixel rows at 5,5. Clicking a group opens its rows
// beside it, and a function row runs its function and closes the submenus.
TEST_F(EditorWindowTest, TheFunctionMenuShowsALevelPerWindowAndAClickRunsTheFunction)
{
    auto window = Open(Picture("a.png"));
    window->resize(1000, 700);
    window->show();
    auto *menu = window->findChild<FunctionMenuWindow *>(QStringLiteral("functionMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->width(), 230);
    EXPECT_EQ(menu->pos(), QPoint(5, 5));
    EXPECT_EQ(ItemTexts(*menu),
              (std::vector<QString>{"Main Menu", "File", "Options", "Help", "Editing Menu",
                                    "Whole Photo Operations", "Create/Modify Edit Mask",
                                    "Touch-up/Masked Operations", "Special Effects"}));
    for (const FunctionMenuItem *item : menu->items()) {
        SCOPED_TRACE(item->text().toStdString());
        EXPECT_EQ(item->height(), 40);
        // Each item is a button that assistive tools read by its text.
        QAccessibleInterface *accessible =
            QAccessible::queryAccessibleInterface(const_cast<FunctionMenuItem *>(item));
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), item->text());
        EXPECT_EQ(accessible->role(), QAccessible::Button);
    }
    // Main Menu is a heading and cannot be clicked.
    EXPECT_FALSE(menu->items()[0]->isEnabled()); // a heading

    // A click on a group opens its rows 230 pixels to the right, centred on it if there is room.
    FunctionMenuItem *special = menu->items()[8];
    special->click();
    FunctionMenuWindow *submenu = menu->submenu();
    ASSERT_NE(submenu, nullptr);
    EXPECT_EQ(ItemTexts(*submenu),
              (std::vector<QString>{"Defocus background", "Fade out background",
                                    "Convert to gray scale", "Add Text to Photo"}));
    const QPoint menuAt = menu->mapTo(window.get(), QPoint(0, 0));
    EXPECT_EQ(submenu->x(), menuAt.x() + 230);
    // Four rows of 40 pixels give 160.
    EXPECT_EQ(submenu->height(), 160);
    const int centre = special->mapTo(window.get(), QPoint(0, 20)).y();
    // The submenu is centred on the item, 80 above the item's middle, but kept above the window's
    // bottom. An item centred at 400 in a 700-high window gives min(320, 540) = 320.
    EXPECT_EQ(submenu->y(), std::min(centre - 80, window->height() - 160));
    // Another group of the level closes it and opens its own.
    menu->items()[5]->click();
    ASSERT_NE(menu->submenu(), nullptr);
    EXPECT_EQ(menu->submenu()->items().size(), 8u);
    // Every row of the group can be chosen, "Crop Photo" first.
    EXPECT_EQ(menu->submenu()->items()[0]->text(), "Crop Photo");
    for (const auto *item : menu->submenu()->items())
        EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();

    // Leaving a submenu for anywhere but its group's item closes it.
    QCursor::setPos(window->mapToGlobal(QPoint(window->width() - 2, window->height() - 2)));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(menu->submenu(), &leave);
    EXPECT_EQ(menu->submenu(), nullptr);

    // A function row runs the function and closes the submenus.
    menu->items()[8]->click();
    menu->submenu()->items()[2]->click();
    EXPECT_EQ(menu->submenu(), nullptr);
    ASSERT_EQ(window->session().done().size(), 1u);
    EXPECT_EQ(window->session().done()[0].type, FunctionId::Grey);
}

// When a level does not fit, the menu shows a run of rows with scroll zones. A click in the bottom
// zone moves down one row, and a click in the top zone moves back.
TEST_F(EditorWindowTest, TheFunctionMenuScrollsWhenItsLevelIsLongerThanTheRoom)
{
    auto window = Open(Picture("a.png"));
    window->show();
    window->resize(window->minimumSize());
    auto *menu = window->findChild<FunctionMenuWindow *>(QStringLiteral("functionMenu"));
    ASSERT_NE(menu, nullptr);
    const auto *area = menu->parentWidget();
    // All nine rows need (9 + 2) * 40 + 10 pixels.
    if (area->height() - 5 >= 11 * 40 + 10)
        GTEST_SKIP() << "the minimum window holds the whole menu";
    const MenuWindowLayout shown = menu->shownRows();
    EXPECT_EQ(shown.first, 0);
    EXPECT_TRUE(shown.bottomZone);
    EXPECT_FALSE(shown.topZone);
    // The height is the shown rows at 40 pixels each plus 20, so rows 0 to 6 give 300.
    EXPECT_EQ(menu->height(), (shown.last + 1) * 40 + 20);
    EXPECT_LE(menu->y() + menu->height(), area->height());
    // The zone below moves the list by one row.
    QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(100, menu->height() - 5));
    EXPECT_EQ(menu->shownRows().first, 1);
    EXPECT_TRUE(menu->shownRows().topZone);
    // After scrolling down one row, the first item is hidden and a top zone appears.
    EXPECT_FALSE(menu->items()[0]->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(100, 5));
    EXPECT_EQ(menu->shownRows().first, 0);
}

// In a host run the File group offers only Print, Save and Exit, and Cancel and Exit. The last of
// these closes the window with result 2.
TEST_F(EditorWindowTest, TheFunctionMenuOfAHostRunHasNoFileCommandsOfItsOwn)
{
    int photo = 0;
    auto window = std::make_unique<EditorWindow>(EditorStart{"", &photo, false},
                                                 EditorServices{host, settings, prompt, files});
    window->resize(1000, 700);
    window->show();
    auto *menu = window->findChild<FunctionMenuWindow *>(QStringLiteral("functionMenu"));
    ASSERT_NE(menu, nullptr);
    // Index 1 is the File group.
    menu->items()[1]->click();
    ASSERT_NE(menu->submenu(), nullptr);
    EXPECT_EQ(ItemTexts(*menu->submenu()),
              (std::vector<QString>{"Print...", "Save and Exit", "Cancel and Exit"}));
    menu->submenu()->items()[2]->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), 2); // Cancel and Exit
}

} // namespace
} // namespace vmk::editor

namespace vmk::editor {
namespace {

// A standalone start opens an application-modal product window showing one of the known tips.
// Ticking visitSite with no usable site closes the window and shows the no-internet text.
TEST_F(EditorWindowTest, AStandaloneRunOpensTheProductWindowWithATipAndItsSiteOnlyWhenValid)
{
    struct Case
    {
        const char *name;
        const char *site;
    };
    for (const Case c : {Case{"no site", ""}, Case{"not a web address", "file:///etc/passwd"}}) {
        SCOPED_TRACE(c.name);
        settings.setText(kEditorSection, "Product Site", c.site);
        // The prompt count before opening lets the check find exactly one new prompt.
        const std::size_t before = prompt.shown().size();
        auto window = Open(Picture("a.png"));
        window->show();
        QDialog *product = nullptr;
        // The product window appears after the window is shown, so the check waits, processing
        // events, until the dialog exists.
        QTRY_VERIFY((product = window->findChild<QDialog *>(QStringLiteral("productWindow"))));
        EXPECT_TRUE(product->isVisible());
        EXPECT_EQ(product->windowModality(), Qt::ApplicationModal);
        const QString tip = product->findChild<QLabel *>(QStringLiteral("tip"))->text();
        bool known = false;
        // The tip must equal one of the kTipCount texts that Tip returns.
        for (int i = 0; i < kTipCount; ++i)
            known = known || tip.toStdString() == Tip(i);
        EXPECT_TRUE(known) << tip.toStdString();
        // Ticking the box closes the window; with no web site to go to, the user is told where.
        product->findChild<QCheckBox *>(QStringLiteral("visitSite"))->setChecked(true);
        EXPECT_FALSE(product->isVisible());
        ASSERT_EQ(prompt.shown().size(), before + 1);
        EXPECT_EQ(prompt.shown().back().text, kNoInternet);
    }
}

// Help holds Contents and About. About opens a modal dialog whose version label gives the release
// level as four digits, then two and two, separated by dots.
TEST_F(EditorWindowTest, AboutIsARowOfTheHelpGroupWithTheLibrarysDate)
{
    auto window = Open("");
    window->resize(1000, 700);
    window->show();
    auto *menu = window->findChild<FunctionMenuWindow *>(QStringLiteral("functionMenu"));
    ASSERT_NE(menu, nullptr);
    menu->items()[3]->click(); // Help
    ASSERT_NE(menu->submenu(), nullptr);
    ASSERT_EQ(menu->submenu()->items().size(), 2u);
    FunctionMenuItem *about = menu->submenu()->items()[1];
    EXPECT_EQ(about->text(), "About Vellumark Retouch");
    EXPECT_EQ(menu->submenu()->items()[0]->text(), "Contents");
    EXPECT_TRUE(menu->submenu()->items()[0]->isEnabled()); // even before a picture is open
    QString version;
    // The About dialog is modal, so this callback runs inside its event loop, reads the label and
    // accepts the dialog.
    QTimer::singleShot(0, [&version] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "About Photo Editing");
        version = dialog->findChild<QLabel *>(QStringLiteral("version"))->text();
        dialog->accept();
    });
    about->click();
    EXPECT_TRUE(std::regex_match(version.toStdString(),
                                 std::regex(R"(Version 1 Release level \d{4}\.\d\d\.\d\d)")));
}

} // namespace
} // namespace vmk::editor

namespace vmk::editor {
namespace {

TEST_F(EditorWindowTest, ARedEyeDragStartingOnTheDividersColumnDrawsItsEllipse)
{
    auto window = Open(Picture("a.png"));
    window->resize(1000, 700);
    window->show();
    Trigger(*window, "function16");
    ASSERT_NE(window->panel(), nullptr);
    ImageView &view = *window->view();
    // Red eye records a step per ellipse: its view is never split, so the divider takes no press.
    window->panel()->findChild<QSpinBox *>("value0")->setValue(60);
    EXPECT_FALSE(view.isSplit());
    const QRect picture = view.pictureRect();
    // The press is on the divider's x, an eighth of the picture's height above its centre, so the
    // ellipse stays inside the picture.
    const QPoint from(view.dividerX(), picture.center().y() - picture.height() / 8);
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(view.viewport(), from + QPoint(picture.width() / 16, picture.height() / 16));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {},
                        from + QPoint(picture.width() / 8, picture.height() / 8));
    // The divider keeps its 50, and the box's left edge is the press point in picture coordinates.
    EXPECT_EQ(view.divider(), 50);
    ASSERT_TRUE(view.adjustableBox().has_value());
    EXPECT_TRUE(view.adjustableBox()->ellipse);
    EXPECT_EQ(view.adjustableBox()->rect.left, view.toPicture(from).x);
}

} // namespace
} // namespace vmk::editor

namespace vmk::editor {
namespace {

// Each row with an icon index gets a 24 by 24 icon from the embedded files, and loading fails
// without those files. The menu rows draw their icons to the left of the text.
TEST_F(EditorWindowTest, TheFunctionMenuDrawsTheIconsOfItsRowsAndCannotBeMadeWithoutThem)
{
    const std::vector<FunctionMenuEntry> table = BuildFunctionTable(false, {});
    const std::optional<FunctionIcons> icons = LoadFunctionIcons(table, EmbeddedFiles());
    ASSERT_TRUE(icons.has_value());
    for (const FunctionMenuEntry &row : table) {
        // A negative icon index means the row has no icon.
        if (row.icon < 0)
            continue;
        SCOPED_TRACE(row.text);
        ASSERT_EQ(icons->count(row.icon), 1u);
        EXPECT_EQ(icons->at(row.icon).size(), QSize(24, 24));
    }
    // With no files to read, no icon set is produced.
    EXPECT_FALSE(LoadFunctionIcons(table, {}).has_value());

    auto window = Open(Picture("a.png"));
    window->show();
    auto *menu = window->findChild<FunctionMenuWindow *>(QStringLiteral("functionMenu"));
    ASSERT_NE(menu, nullptr);
    // Finds the Whole Photo Operations group by its text rather than by its index.
    const auto whole = std::find_if(menu->items().begin(), menu->items().end(), [](auto *item) {
        return item->text() == "Whole Photo Operations";
    });
    ASSERT_NE(whole, menu->items().end());
    (*whole)->click();
    ASSERT_NE(menu->submenu(), nullptr);
    const auto &items = menu->submenu()->items();
    std::map<QString, bool> withIcon;
    for (const auto *item : items)
        withIcon[item->text()] = item->hasIcon();
    EXPECT_TRUE(withIcon.at("Crop Photo"));
    EXPECT_TRUE(withIcon.at("Brightness/Contrast"));
    // Resize has no icon, so hasIcon is false for it.
    EXPECT_FALSE(withIcon.at("Resize"));
    // The crop icon's light blue square shows left of the text.
    const QImage shot = items.front()->grab().toImage();
    bool blue = false;
    // Looks for the icon's exact light blue in the first 40 columns of the crop row, where the
    // icon sits.
    for (int y = 0; y < shot.height() && !blue; ++y)
        for (int x = 0; x < 40 && !blue; ++x)
            blue = shot.pixelColor(x, y) == QColor(0x7f, 0xb3, 0xe6);
    EXPECT_TRUE(blue);
}

} // namespace
} // namespace vmk::editor
