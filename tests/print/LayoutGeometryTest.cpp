/*
 * Checks the geometry of single layout objects without a window or editor: handle counts,
 * positions and cursors per shape and photo style, hit tests for lines, ovals and rounded shapes,
 * and what dragging a handle does. A handle drag writes a preview to dragRect and commits to
 * position only when its last argument is true. Photos are prepared through SizedPhotos, which
 * allocates a picture of a registered pixel size, so proportions and crops come out exact. The
 * mapping between layout units and device pixels and the breaking of text into lines are checked
 * at the end.
 */
#include "images/CIDImage.h"
#include "print/LayoutObjects.h"
#include "print/LayoutText.h"
#include "print/LayoutUnits.h"

#include <map>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// Photos of given sizes, decoded at that size.
class SizedPhotos final : public LayoutPhotos
{
public:
    // Pixel sizes by photo name; a name not listed fails to load.
    std::map<std::string, LayoutPoint> sizes;
    // Successful loads.
    int loads = 0;

    bool load(const std::string &name, CIDImage &picture, int &width, int &height) override
    {
        const auto it = sizes.find(name);
        // Fails for an unknown name or when the picture cannot be allocated, leaving width and
        // height untouched.
        if (it == sizes.end() || picture.Allocate(it->second.x, it->second.y) != codec::kOk)
            return false;
        ++loads;
        width = it->second.x;
        height = it->second.y;
        return true;
    }
};

TEST(LayoutGeometryTest, HandlesPerKind)
{
    const LayoutRect r{0, 0, 100, 60};
    struct Case
    {
        const char *name;
        std::unique_ptr<CDrawObj> object;
        std::vector<LayoutPoint> points;
    };
    // A line's rectangle is its two end points in order, not normalised.
    auto line = std::make_unique<CDrawRect>(LayoutRect{100, 60, 0, 0}, ShapeKind::Line);
    auto round = std::make_unique<CDrawRect>(r, ShapeKind::RoundRectangle);
    round->roundness = {20, 10};
    auto photo = std::make_unique<CDrawImage>(r);
    auto roundPhoto = std::make_unique<CDrawImage>(r);
    roundPhoto->frameStyle = 1;
    auto ovalPhoto = std::make_unique<CDrawImage>(r);
    ovalPhoto->frameStyle = 2;
    auto cropping = std::make_unique<CDrawImage>(r);
    cropping->frameStyle = 1;
    cropping->cropMode = 1;
    // Eight handles go round the box from the first corner, corners and edge midpoints
    // alternately.
    const std::vector<LayoutPoint> eight = {{0, 0},    {50, 0},  {100, 0}, {100, 30},
                                            {100, 60}, {50, 60}, {0, 60},  {0, 30}};
    std::vector<Case> cases;
    // A line has just its two end points as handles, in stored order.
    cases.push_back({"line", std::move(line), {{100, 60}, {0, 0}}});
    cases.push_back({"rectangle", std::make_unique<CDrawRect>(r), eight});
    cases.push_back({"oval", std::make_unique<CDrawRect>(r, ShapeKind::Oval), eight});
    cases.push_back({"text box", std::make_unique<CDrawText>(r), eight});
    auto nine = eight;
    // The ninth handle of a rounded rectangle sits half the roundness in from the last corner:
    // (100 - 20 / 2, 60 - 10 / 2) = (90, 55).
    nine.push_back({90, 55});
    cases.push_back({"rounded rectangle", std::move(round), nine});
    // Photos have only their four corners; an oval frame adds nothing.
    const std::vector<LayoutPoint> corners = {{0, 0}, {100, 0}, {100, 60}, {0, 60}};
    cases.push_back({"photo", std::move(photo), corners});
    cases.push_back({"oval photo", std::move(ovalPhoto), corners});
    auto five = corners;
    // A rounded frame adds a fifth handle.
    five.push_back({84, 44});
    cases.push_back({"rounded photo", std::move(roundPhoto), five});
    // In crop mode the handles are the four edge midpoints instead of the corners.
    cases.push_back(
        {"photo in crop mode", std::move(cropping), {{50, 0}, {100, 30}, {50, 60}, {0, 30}}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.object->HandleCount(), static_cast<int>(c.points.size()));
        for (int n = 1; n <= c.object->HandleCount(); ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(c.object->HandlePoint(n), c.points[static_cast<std::size_t>(n - 1)]);
            // Each handle is found at its own point while the object is selected.
            EXPECT_EQ(c.object->HitHandle(c.points[static_cast<std::size_t>(n - 1)], nullptr, true),
                      n);
        }
    }
}

TEST(LayoutGeometryTest, HandleCursors)
{
    const CDrawRect rect(LayoutRect{0, 0, 100, 60}, ShapeKind::RoundRectangle);
    // Opposite handles share a cursor, 1 with 5, 2 with 6 and so on, and handle 9 shows the move
    // cursor.
    const std::vector<HandleCursor> expected = {HandleCursor::NorthEastSouthWest,
                                                HandleCursor::NorthSouth,
                                                HandleCursor::NorthWestSouthEast,
                                                HandleCursor::WestEast,
                                                HandleCursor::NorthEastSouthWest,
                                                HandleCursor::NorthSouth,
                                                HandleCursor::NorthWestSouthEast,
                                                HandleCursor::WestEast,
                                                HandleCursor::Move};
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(rect.HandleCursorOf(n), expected[static_cast<std::size_t>(n - 1)]) << n;
}

TEST(LayoutGeometryTest, UnselectedObjectsAnswerOneInside)
{
    const CDrawRect rect(LayoutRect{0, 0, 100, 60});
    // Unselected, any point inside answers 1, as if the body were one handle, and a point outside
    // answers 0.
    EXPECT_EQ(rect.HitHandle({50, 30}, nullptr, false), 1);
    EXPECT_EQ(rect.HitHandle({150, 30}, nullptr, false), 0);
    EXPECT_EQ(rect.HitHandle({50, 30}, nullptr, true), 0); // no handle there
}

TEST(LayoutGeometryTest, AVerticalLineIsHitWithinFiveUnits)
{
    const CDrawRect line(LayoutRect{100, 0, 100, 200}, ShapeKind::Line);
    struct Case
    {
        LayoutPoint at;
        bool hit;
    };
    // Within 5 units across the line or past its end is a hit: x 95..105 at y 100, and y up to 205
    // beyond the end at 200; 6 units misses on every side.
    for (const Case &c : {Case{{100, 100}, true}, Case{{95, 100}, true}, Case{{105, 100}, true},
                          Case{{94, 100}, false}, Case{{106, 100}, false}, Case{{100, 205}, true},
                          Case{{100, 206}, false}, Case{{100, -6}, false}}) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        EXPECT_EQ(line.Intersects(UnitRectAt(c.at)), c.hit);
    }
    // A long diagonal: stepped only where it meets the rectangle, so this is quick.
    const CDrawRect diagonal(
        LayoutRect{-2'000'000'000, -2'000'000'000, 2'000'000'000, 2'000'000'000}, ShapeKind::Line);
    // The diagonal through the origin passes (10, 10) but not (10, 100).
    EXPECT_TRUE(diagonal.Intersects(UnitRectAt({10, 10})));
    EXPECT_FALSE(diagonal.Intersects(UnitRectAt({10, 100})));
    const CDrawRect flat(LayoutRect{0, 50, 300, 50}, ShapeKind::Line);
    // A horizontal line is hit 5 units off it, at y 45, and missed at 44.
    EXPECT_TRUE(flat.Intersects(UnitRectAt({150, 45})));
    EXPECT_FALSE(flat.Intersects(UnitRectAt({150, 44})));
}

TEST(LayoutGeometryTest, RegionsOfOvalsAndRoundedShapes)
{
    const LayoutRect box{0, 0, 200, 100};
    CDrawRect oval(box, ShapeKind::Oval);
    CDrawRect round(box, ShapeKind::RoundRectangle);
    // Corner roundness large enough that (3, 3) lies outside the rounded corner while (100, 3) on
    // the side stays inside.
    round.roundness = {100, 50};
    CDrawRect rect(box);
    CDrawImage ovalPhoto(box);
    ovalPhoto.frameStyle = 2;
    struct Case
    {
        const char *name;
        const CDrawObj &object;
        LayoutPoint at;
        bool hit;
    };
    // Points count only inside the drawn outline: an oval and an oval photo miss (5, 5) though it
    // lies in the box, while a plain rectangle hits at (3, 3).
    for (const Case &c :
         {Case{"oval centre", oval, {100, 50}, true}, Case{"oval corner", oval, {5, 5}, false},
          Case{"oval edge", oval, {100, 99}, true},
          Case{"oval photo corner", ovalPhoto, {5, 5}, false},
          Case{"rounded corner", round, {3, 3}, false}, Case{"rounded side", round, {100, 3}, true},
          Case{"rectangle corner", rect, {3, 3}, true}, Case{"outside", rect, {210, 50}, false},
          Case{"within 2 units outside", rect, {201, 50}, true}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.object.Intersects(UnitRectAt(c.at)), c.hit);
    }
}

TEST(LayoutGeometryTest, RoundnessHandleIsClamped)
{
    struct Case
    {
        LayoutPoint to;
        LayoutPoint roundness;
    };
    // Roundness comes out as twice the distance from the dragged point to the last corner, clamped
    // to 2..width and 2..height: (90, 50) gives 2 x (10, 10) = (20, 20); (-40, -40) would give
    // (280, 200), clamped to (100, 60); (500, 500) goes negative and is clamped to 2.
    for (const Case &c :
         {Case{{90, 50}, {20, 20}}, Case{{50, 30}, {100, 60}}, Case{{-40, -40}, {100, 60}},
          Case{{100, 60}, {2, 2}}, Case{{500, 500}, {2, 2}}}) {
        SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y);
        LayoutDocument document;
        auto &round = static_cast<CDrawRect &>(document.add(
            std::make_unique<CDrawRect>(LayoutRect{0, 0, 100, 60}, ShapeKind::RoundRectangle)));
        // Cleared after add so the check shows that the handle move itself marks the document.
        document.modified = false;
        // Unlike the edge handles, the roundness changes at once even with the last argument
        // false.
        round.MoveHandleTo(9, c.to, nullptr, false);
        EXPECT_EQ(round.roundness, c.roundness);
        EXPECT_TRUE(document.modified);
    }
}

TEST(LayoutGeometryTest, GenericHandlesSetTheirEdges)
{
    struct Case
    {
        int handle;
        LayoutRect moved;
    };
    // Moving each handle to (-10, -20) sets only the edges it stands on: a corner sets an x and a
    // y, handle 2 only the first y, handle 4 only the second x.
    for (const Case &c :
         {Case{1, {-10, -20, 100, 60}}, Case{2, {0, -20, 100, 60}}, Case{3, {0, -20, -10, 60}},
          Case{4, {0, 0, -10, 60}}, Case{5, {0, 0, -10, -20}}, Case{6, {0, 0, 100, -20}},
          Case{7, {-10, 0, 100, -20}}, Case{8, {-10, 0, 100, 60}}}) {
        SCOPED_TRACE(c.handle);
        CDrawRect rect(LayoutRect{0, 0, 100, 60});
        rect.MoveHandleTo(c.handle, {-10, -20}, nullptr, false);
        // With false the move is only previewed in dragRect, which may be left inverted, as with
        // left past right for handle 3.
        EXPECT_EQ(rect.dragRect, c.moved);
        EXPECT_EQ(rect.position, (LayoutRect{0, 0, 100, 60}));
        rect.MoveHandleTo(c.handle, {-10, -20}, nullptr, true);
        // With true it is committed to position, normalised.
        EXPECT_EQ(rect.position, c.moved.normalized());
    }
    // A line keeps its end points as they are; its handle 2 is the second corner.
    CDrawRect line(LayoutRect{0, 0, 100, 60}, ShapeKind::Line);
    // A line's handle 2 moves its second end point and the result is not normalised.
    line.MoveHandleTo(2, {-50, -70}, nullptr, true);
    EXPECT_EQ(line.position, (LayoutRect{0, 0, -50, -70}));
}

TEST(LayoutGeometryTest, PhotoCornersKeepTheDisplayedProportions)
{
    struct Case
    {
        int handle;
        std::int32_t x;
        LayoutRect moved;
    };
    // Only x is used; the opposite corner stays and the height keeps the 300:200 ratio: handle 2
    // at (150, 0) dragged to x 75 keeps the corner (0, 100), giving 75 wide and 50 high, {0, 50,
    // 75, 100}.
    for (const Case &c : {Case{1, -150, {-150, -100, 150, 100}}, Case{2, 75, {0, 50, 75, 100}},
                          Case{3, 300, {0, 0, 300, 200}}, Case{4, 75, {75, 0, 150, 50}}}) {
        SCOPED_TRACE(c.handle);
        CDrawImage photo(LayoutRect{0, 0, 150, 100});
        photo.displayedSize = {300, 200};
        // The y of 9999 is ignored.
        photo.MoveHandleTo(c.handle, {c.x, 9999}, nullptr, false);
        EXPECT_EQ(photo.dragRect, c.moved);
    }
}

TEST(LayoutGeometryTest, CropEdgesMoveOnlyInwardAndKeepTwentyUnits)
{
    struct Case
    {
        int handle;
        LayoutPoint to;
        LayoutRect position;
        LayoutRect crop;
    };
    const LayoutRect start{0, 0, 200, 100};
    const LayoutRect fullCrop{0, 0, 400, 200};
    for (const Case &c : {
             Case{1, {0, 30}, {0, 30, 200, 100}, {0, 60, 400, 200}}, // lower edge up
             Case{1, {0, 80}, start, fullCrop}, // 20 units short of the upper edge
             Case{1, {0, -5}, start, fullCrop}, // outward
             Case{2, {150, 0}, {0, 0, 150, 100}, {0, 0, 300, 200}},
             Case{2, {20, 0}, start, fullCrop},
             Case{2, {201, 0}, start, fullCrop},
             Case{3, {0, 70}, {0, 0, 200, 70}, {0, 0, 400, 140}},
             Case{3, {0, 20}, start, fullCrop},
             Case{4, {50, 0}, {50, 0, 200, 100}, {100, 0, 400, 200}},
             Case{4, {180, 0}, start, fullCrop},
         }) {
        SCOPED_TRACE(testing::Message() << c.handle << " to " << c.to.x << "," << c.to.y);
        SizedPhotos photos;
        // 400 x 200 pixels in a 200 x 100 box: two pixels per unit, so each crop edge moves twice
        // as far in pixels as the box edge in units.
        photos.sizes["P"] = {400, 200};
        LayoutDocument document;
        document.photos = &photos;
        auto &photo = static_cast<CDrawImage &>(document.add(std::make_unique<CDrawImage>(start)));
        photo.photoName = "P";
        // Reset fits the height to the photo; its 2:1 ratio already matches the box, so the
        // position stays as given.
        ASSERT_TRUE(PreparePicture(photo, photos, true));
        ASSERT_EQ(photo.position, start);
        photo.cropMode = 1;
        // In crop mode handle 1 is the lower edge, 2 the right, 3 the upper and 4 the left, each
        // moving only that edge; handle 1 to y 30 gives a crop lower edge of 60. Moves that leave
        // exactly 20 units (y 80, x 20, y 20, x 180) or go outward (y -5, x 201) change nothing.
        photo.MoveHandleTo(c.handle, c.to, nullptr, false);
        EXPECT_EQ(photo.dragRect, c.position);
        photo.MoveHandleTo(c.handle, c.to, nullptr, true);
        EXPECT_EQ(photo.position, c.position);
        EXPECT_EQ(photo.cropRect, c.crop);
        // After committing, the working picture has the crop's pixel size and displayedSize
        // follows it.
        ASSERT_TRUE(photo.working);
        EXPECT_EQ(photo.working->Width(), c.crop.width());
        EXPECT_EQ(photo.working->Height(), c.crop.height());
        EXPECT_EQ(photo.displayedSize,
                  (LayoutPoint{ClampToInt32(c.crop.width()), ClampToInt32(c.crop.height())}));
    }
}

TEST(LayoutGeometryTest, PreparingWithResetFitsTheHeightToThePhoto)
{
    SizedPhotos photos;
    photos.sizes["portrait"] = {200, 300};
    // 150 wide with an initial height of 100, bottom at -100.
    CDrawImage photo(LayoutRect{0, -100, 150, 0});
    photo.photoName = "portrait";
    ASSERT_TRUE(PreparePicture(photo, photos, true));
    // The height becomes 150 x 300 / 200 = 225 with the bottom edge kept, so the top rises to 125.
    EXPECT_EQ(photo.position, (LayoutRect{0, -100, 150, 125}));
    EXPECT_EQ(photo.dragRect, photo.position);
    // fullRect and cropRect are in photo pixels; with a reset the crop is the whole photo.
    EXPECT_EQ(photo.fullRect, (LayoutRect{0, 0, 200, 300}));
    EXPECT_EQ(photo.cropRect, photo.fullRect);
    EXPECT_EQ(photo.displayedSize, (LayoutPoint{200, 300}));
    photo.photoName = "missing";
    // A photo SizedPhotos does not know fails to prepare.
    EXPECT_FALSE(PreparePicture(photo, photos, true));
}

TEST(LayoutGeometryTest, UnitsBothWaysAndBottomRowRectangles)
{
    // Letter's printable area of 800 x 1050 units at 300 dpi.
    const UnitMapping mapping(800, 1050, 300, 300);
    // The layout origin is the centre of the printable area: 800 x 1050 units at 300 / 100 = 3
    // pixels per unit gives the device centre (1200, 1575).
    EXPECT_EQ(mapping.toDevice(LayoutPoint{0, 0}), (DevicePoint{1200, 1575}));
    // The top-left corner, x -400 and y 525, maps to device (0, 0), so layout y grows upward while
    // device y grows downward.
    EXPECT_EQ(mapping.toDevice(LayoutPoint{-400, 525}), (DevicePoint{0, 0}));
    // The bottom-right device corner maps back to (400, -525).
    EXPECT_EQ(mapping.toLayout(DevicePoint{2400, 3150}), (LayoutPoint{400, -525}));
    // Plus or minus 50 units become plus or minus 150 pixels around the centre.
    EXPECT_EQ(mapping.toDevice(LayoutRect{-50, -50, 50, 50}), (DeviceRect{1050, 1425, 1350, 1725}));
    // y upward: a rectangle above the centre lies higher on the device.
    EXPECT_LT(mapping.toDevice(LayoutRect{0, 100, 10, 110}).top,
              mapping.toDevice(LayoutRect{0, -110, 10, -100}).top);
    // A crop from row 10 to row 40 counted upward is rows 60..90 from the top of 100 rows.
    EXPECT_EQ(TopRowRect({5, 10, 50, 40}, 100), (LayoutRect{5, 60, 50, 90}));
    // Coordinates near the 32-bit limits are computed in 64 bits.
    EXPECT_EQ(mapping.toDevice(LayoutPoint{2'000'000'000, 0}).x,
              (2'000'000'000LL + 400) * 300 / 100);
}

TEST(LayoutGeometryTest, TextLinesBreakAtBlanksAndLineEnds)
{
    // Every character is 10 units wide, so each line's extent can be counted by hand.
    const CharWidth ten = [](char32_t) {
        return 10LL;
    };
    struct Case
    {
        const char *text;
        long long right; // left is 0; the first character starts at 1
        std::vector<std::string> lines;
    };
    // With right 100, "one two" ends at 1 + 70 = 71 and adding " three" would pass 100, so the
    // line breaks at the blank; with right 51 and no blank, five characters end exactly at 51 and
    // the word is split there; a trailing \r\n leaves no empty last line.
    for (const Case &c : {
             Case{"one two three", 100, {"one two", "three"}},
             Case{"one\r\ntwo", 1000, {"one", "two"}},
             Case{"abcdefghijkl", 51, {"abcde", "fghij", "kl"}},
             Case{"ab", 5, {}}, // a character too wide for a line ends the text
             Case{"a\nb", 1000, {"a\nb"}}, // only the pair ends a line
             Case{"", 100, {}},
             Case{"x\r\n", 100, {"x"}},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BreakTextLines(c.text, ten, 0, c.right), c.lines);
    }
}

} // namespace
} // namespace vmk
