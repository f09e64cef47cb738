/*
 * Exercises LayoutEditor without any widget: RecordingWindow implements LayoutWindow with two
 * layout units per screen pixel and records repaint requests, the net rectangle and the text
 * editor it is asked to open or close. Tests feed the editor presses, moves and releases in layout
 * units, along with tab, double and context clicks, then check the document's objects, their order
 * and positions, the selection and the current tool. Objects added through the document directly
 * start unselected, which several scenarios rely on.
 */
#include "print/LayoutEditor.h"

#include "PortraitPhotos.h"
#include "images/CIDImage.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

// One screen pixel is two layout units; what the window was asked to do is recorded.
class RecordingWindow final : public LayoutWindow
{
public:
    // Counts of area and whole repaints the editor asks for.
    int repaints = 0;
    int wholeRepaints = 0;
    // True while the editor shows a net; set false when netRectangle is given null.
    bool bandShown = false;
    // The area the editor treats as on screen; an object moved wholly outside it is dropped from
    // the selection, as MovedWhollyOutOfSightLeavesTheSelection shows.
    LayoutRect visible{-425, -550, 425, 550};
    // The text box whose editor is open, and the text the next close hands back as edited.
    CDrawText *editing = nullptr;
    std::string typed;

    // Two units per pixel, so the 8-pixel handle square is 16 units wide in these tests.
    LayoutPoint unitsForPixels(int pixels) const override { return {2 * pixels, 2 * pixels}; }
    void invalidateArea(const LayoutRect &, bool) override { ++repaints; }
    void invalidateAll() override { ++wholeRepaints; }
    void dragOutline(const CDrawObj &, const LayoutRect &, const LayoutRect &) override { }
    void netRectangle(const LayoutRect *rect) override { bandShown = rect != nullptr; }
    LayoutRect visibleArea() const override { return visible; }
    void openTextEditor(CDrawText &text) override { editing = &text; }
    // Answers only for the text box that was opened; for any other it reports nothing was edited
    // and leaves edited as it is.
    bool closeTextEditor(CDrawText &text, std::string &edited) override
    {
        if (editing != &text)
            return false;
        editing = nullptr;
        edited = typed;
        return true;
    }
};

class LayoutEditorTest : public testing::Test
{
protected:
    CDrawObj &addRect(const LayoutRect &r, ShapeKind kind = ShapeKind::Rectangle)
    {
        return document.add(std::make_unique<CDrawRect>(r, kind));
    }
    // A drag with a single move; shift and control are passed on the press only.
    void drag(LayoutPoint from, LayoutPoint to, bool shift = false, bool control = false)
    {
        editor.buttonDown(from, shift, control);
        editor.mouseMove(to);
        editor.buttonUp(to);
    }
    // A click: press and release at one point with no move between.
    void click(LayoutPoint at, bool shift = false)
    {
        editor.buttonDown(at, shift, false);
        editor.buttonUp(at);
    }

    LayoutDocument document;
    RecordingWindow window;
    LayoutEditor editor{document, window};
};

TEST_F(LayoutEditorTest, AClickOrATinyDragWithAShapeToolCreatesNothing)
{
    // Under the press point in every case, so a press that creates nothing acts on it as a select
    // click.
    CDrawObj &under = addRect({0, 0, 100, 100});
    struct Case
    {
        const char *name;
        LayoutTool tool;
        LayoutPoint to;
        std::size_t objects; // afterwards
    };
    // A 1-unit width or height creates nothing, 2 units each way create a rectangle, and a line
    // needs only length, so a flat one with zero height is kept.
    for (const Case &c : {Case{"click", LayoutTool::Rectangle, {50, 50}, 1},
                          Case{"one unit wide", LayoutTool::Oval, {51, 150}, 1},
                          Case{"one unit high", LayoutTool::Text, {150, 49}, 1},
                          Case{"two units", LayoutTool::Rectangle, {52, 52}, 2},
                          Case{"a flat line", LayoutTool::Line, {150, 50}, 2}}) {
        SCOPED_TRACE(c.name);
        // Removes anything a previous case created, keeping only the rectangle.
        while (document.objects().size() > 1)
            document.remove(*document.objects().back());
        editor.setTool(c.tool);
        drag({50, 50}, c.to);
        EXPECT_EQ(document.objects().size(), c.objects);
        EXPECT_EQ(editor.tool(), LayoutTool::Select);
        ASSERT_EQ(editor.selection().size(), 1u);
        // The press acts as a select-tool click: the rectangle under it is selected.
        if (c.objects == 1) {
            EXPECT_EQ(editor.selection().front(), &under);
        }
    }
    // The last case's line: the released point (150, 50) is stored as the first corner and the
    // pressed point (50, 50) as the second, not normalised.
    const CDrawObj &line = *document.objects().back();
    EXPECT_EQ(line.shapeKind, ShapeKind::Line);
    EXPECT_EQ(line.position, (LayoutRect{150, 50, 50, 50}));
}

TEST_F(LayoutEditorTest, DeleteWhileTheButtonIsDown)
{
    editor.setTool(LayoutTool::Oval);
    editor.buttonDown({0, 0}, false, false);
    editor.mouseMove({100, 100});
    // Erasing mid-drag removes the oval being drawn; the later move and release must not bring it
    // back, and the tool still returns to Select.
    editor.eraseSelection();
    editor.mouseMove({120, 120});
    editor.buttonUp({120, 120});
    EXPECT_TRUE(document.objects().empty());
    EXPECT_EQ(editor.tool(), LayoutTool::Select);
}

TEST_F(LayoutEditorTest, ADraggedRectangleIsNormalised)
{
    editor.setTool(LayoutTool::RoundRectangle);
    // Dragging from (100, 100) to (20, 300) stores the normalised {20, 100, 100, 300}, and
    // creating it marks the document modified.
    drag({100, 100}, {20, 300});
    ASSERT_EQ(document.objects().size(), 1u);
    EXPECT_EQ(document.objects()[0]->position, (LayoutRect{20, 100, 100, 300}));
    EXPECT_EQ(document.objects()[0]->shapeKind, ShapeKind::RoundRectangle);
    EXPECT_TRUE(document.modified);
}

TEST_F(LayoutEditorTest, ControlMoveDuplicatesAndTheOriginalMoves)
{
    CDrawObj &original = addRect({0, 0, 100, 100});
    // Control drag by (30, -30) moves the original to {30, -30, 130, 70}; the copy left at {0, 0,
    // 100, 100} is appended and the selection stays on the original.
    drag({50, 50}, {80, 20}, false, true);
    ASSERT_EQ(document.objects().size(), 2u);
    EXPECT_EQ(original.position, (LayoutRect{30, -30, 130, 70}));
    EXPECT_EQ(document.objects()[1]->position, (LayoutRect{0, 0, 100, 100}));
    ASSERT_EQ(editor.selection().size(), 1u);
    EXPECT_EQ(editor.selection().front(), &original);
}

TEST_F(LayoutEditorTest, NetSelectionAndShift)
{
    CDrawObj &a = addRect({0, 0, 50, 50});
    CDrawObj &b = addRect({100, 0, 150, 50});
    CDrawObj &c = addRect({300, 300, 350, 350});
    // The net from (-20, -20) to (160, 60) encloses a and b but not c; the band is removed on
    // release.
    drag({-20, -20}, {160, 60});
    EXPECT_FALSE(window.bandShown);
    EXPECT_EQ(editor.selection(), (std::vector<CDrawObj *>{&a, &b}));
    // Shift adds what is clicked; a plain click replaces.
    click({325, 325}, true);
    EXPECT_EQ(editor.selection(), (std::vector<CDrawObj *>{&a, &b, &c}));
    // A plain click on an object already selected keeps the whole selection.
    click({25, 25});
    EXPECT_EQ(editor.selection(), (std::vector<CDrawObj *>{&a, &b, &c})); // already selected
    // A click on empty space clears it; the next plain click then selects a alone.
    click({-200, -200});
    EXPECT_TRUE(editor.selection().empty());
    click({25, 25});
    EXPECT_EQ(editor.selection(), (std::vector<CDrawObj *>{&a}));
    // A net with Shift keeps the selection.
    drag({290, 290}, {360, 360}, true);
    EXPECT_EQ(editor.selection(), (std::vector<CDrawObj *>{&a, &c}));
    // Shift double click deselects.
    editor.doubleClick({25, 25}, true);
    EXPECT_EQ(editor.selection(), (std::vector<CDrawObj *>{&c}));
}

TEST_F(LayoutEditorTest, TabAndDelete)
{
    // With no objects, tab selects nothing.
    editor.tab(); // nothing to select
    CDrawObj &a = addRect({0, 0, 50, 50});
    CDrawObj &b = addRect({100, 0, 150, 50});
    // Tab steps through objects in document order and wraps from the last to the first.
    editor.tab();
    EXPECT_EQ(editor.selection(), (std::vector<CDrawObj *>{&a}));
    editor.tab();
    EXPECT_EQ(editor.selection(), (std::vector<CDrawObj *>{&b}));
    editor.tab();
    EXPECT_EQ(editor.selection(), (std::vector<CDrawObj *>{&a}));
    // Erasing removes the selected object and empties the selection.
    editor.eraseSelection();
    ASSERT_EQ(document.objects().size(), 1u);
    EXPECT_EQ(document.objects()[0].get(), &b);
    EXPECT_TRUE(editor.selection().empty());
}

TEST_F(LayoutEditorTest, PhotoTogglesOnlyForOnePhoto)
{
    test::PortraitPhotos photos;
    document.photos = &photos;
    // Placed at (0, 0) and sized from the photo: 150 wide and 225 high, from y -100 up to 125.
    ASSERT_TRUE(editor.placePhoto("portrait", {0, 0}));
    auto &photo = static_cast<CDrawImage &>(*document.objects()[0]);
    EXPECT_EQ(photo.position, (LayoutRect{0, -100, 150, 125}));
    // An unknown name fails and adds nothing.
    EXPECT_FALSE(editor.placePhoto("missing", {0, 0}));
    EXPECT_EQ(document.objects().size(), 1u);

    ASSERT_TRUE(editor.onePhotoSelected());
    // Toggling sets the given style unless it is already set, in which case it returns to 0: 0 to
    // 2, 2 to 1, then 1 to 0.
    editor.toggleFrameStyle(2);
    EXPECT_EQ(photo.frameStyle, 2);
    editor.toggleFrameStyle(1);
    EXPECT_EQ(photo.frameStyle, 1);
    editor.toggleFrameStyle(1);
    EXPECT_EQ(photo.frameStyle, 0);
    // Crop mode gives the photo four handles, the edge midpoints.
    editor.toggleCrop();
    EXPECT_EQ(photo.cropMode, 1);
    EXPECT_EQ(photo.HandleCount(), 4);

    // With a second object selected as well nothing toggles, and clearing ends crop mode.
    CDrawObj &rect = addRect({300, 300, 350, 350});
    // With a second object added to the selection, the photo toggles do nothing.
    editor.select(rect, true);
    EXPECT_FALSE(editor.onePhotoSelected());
    editor.toggleFrameStyle(2);
    EXPECT_EQ(photo.frameStyle, 0);
    // Clearing the selection turns crop mode off.
    editor.clearSelection();
    EXPECT_EQ(photo.cropMode, 0);
    editor.select(rect, false);
    EXPECT_FALSE(editor.onePhotoSelected());
}

TEST_F(LayoutEditorTest, ResizeThroughAHandleWhenOneIsSelected)
{
    CDrawObj &rect = addRect({0, 0, 100, 100});
    // A click inside selects the rectangle, which gives it handles.
    click({50, 50});
    // Handle 5 is at (100, 100); its square is 8 pixels = 16 units wide.
    const PointerState over = editor.mouseMove({106, 94});
    EXPECT_EQ(over.cursor, ToolCursor::Handle);
    EXPECT_EQ(over.handle, HandleCursor::NorthEastSouthWest);
    // Dragging handle 5 moves the corner it sits on to the release point.
    drag({106, 94}, {200, 150});
    EXPECT_EQ(rect.position, (LayoutRect{0, 0, 200, 150}));
    // Far from any object the pointer shows the arrow.
    EXPECT_EQ(editor.mouseMove({-300, -300}).cursor, ToolCursor::Arrow);
}

TEST_F(LayoutEditorTest, MovedWhollyOutOfSightLeavesTheSelection)
{
    CDrawObj &rect = addRect({0, 0, 100, 100});
    // Moved by 1000 to x 1000..1100, past the visible right edge at 425.
    drag({50, 50}, {1050, 50});
    EXPECT_EQ(rect.position, (LayoutRect{1000, 0, 1100, 100}));
    EXPECT_TRUE(editor.selection().empty());
}

TEST_F(LayoutEditorTest, DoubleClickEditsTheOneSelectedTextBox)
{
    editor.setTool(LayoutTool::Text);
    drag({0, 0}, {200, 100});
    auto &text = static_cast<CDrawText &>(*document.objects()[0]);
    // The text tool drag created and selected one text box; double clicking it asks the window to
    // open its editor.
    editor.doubleClick({50, 50}, false);
    EXPECT_EQ(window.editing, &text);
    window.typed = "Summer";
    // Clearing the selection closes the editor and stores what the window reports as typed.
    editor.clearSelection();
    EXPECT_EQ(window.editing, nullptr);
    EXPECT_EQ(text.text, "Summer");
}

TEST_F(LayoutEditorTest, RightClickSelectsAloneUnlessSelected)
{
    CDrawObj &a = addRect({0, 0, 50, 50});
    CDrawObj &b = addRect({100, 0, 150, 50});
    editor.select(a, false);
    editor.select(b, true);
    // A right click on an object already in a selection of two keeps both.
    editor.contextClick({25, 25});
    EXPECT_EQ(editor.selection().size(), 2u);
    editor.clearSelection();
    editor.select(a, false);
    // On an unselected object it selects that one alone.
    editor.contextClick({125, 25});
    EXPECT_EQ(editor.selection(), (std::vector<CDrawObj *>{&b}));
}

TEST_F(LayoutEditorTest, BringForwardAndBack)
{
    CDrawObj &a = addRect({0, 0, 50, 50});
    // b is added later, so it lies over a at every point.
    CDrawObj &b = addRect({0, 0, 50, 50});
    editor.select(a, false);
    // Bringing a forward moves it to the later index, and the hit test at a shared point then
    // finds a, so later objects are on top.
    editor.bringForward();
    EXPECT_EQ(document.objects()[1].get(), &a);
    EXPECT_EQ(document.objectAt({25, 25}), &a);
    // Bringing it back puts b over a again.
    editor.bringBack();
    EXPECT_EQ(document.objects()[1].get(), &b);
}

} // namespace
} // namespace vmk
