#pragma once

// The drawing objects of a print layout and the document that holds them in drawing order.
// Geometry is in layout units: hundredths of an inch from the centre of the printable area, x to
// the right and y upward, so a normalised rectangle's "top" is its lower edge on paper. Every
// product of coordinates is taken in 64 bits and brought back into 32.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vmk {

class CIDImage;
class LayoutDocument;

struct LayoutPoint
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const LayoutPoint &) const = default;
};

// left, top, right, bottom as stored; normalised means left <= right and top <= bottom.
struct LayoutRect
{
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    bool operator==(const LayoutRect &) const = default;
    LayoutRect normalized() const;
    std::int64_t width() const { return std::int64_t{right} - left; }
    std::int64_t height() const { return std::int64_t{bottom} - top; }
    // Grown by d on every side (d may be negative), saturating at the 32-bit range.
    LayoutRect grown(std::int64_t d) const;
    LayoutRect offset(std::int64_t dx, std::int64_t dy) const;
    // Left and top edges inside, right and bottom outside.
    bool contains(LayoutPoint p) const;
    // Whether two normalised rectangles share an area.
    bool overlaps(const LayoutRect &other) const;
};

// A 64-bit result brought back into the 32-bit range.
std::int32_t ClampToInt32(std::int64_t value);

enum class ShapeKind : std::uint16_t {
    Rectangle = 0,
    RoundRectangle = 1,
    Oval = 2,
    Line = 3,
    Text = 4,
    Photo = 5,
};

enum class HandleCursor {
    NorthSouth,
    WestEast,
    NorthWestSouthEast,
    NorthEastSouthWest,
    Move, // the roundness handle
};

// Colours are 0x00BBGGRR.
struct LayoutPen
{
    std::uint32_t style = 6; // the inside-frame solid style
    std::int32_t widthX = 1;
    std::int32_t widthY = 1;
    std::uint32_t colour = 0;
    bool operator==(const LayoutPen &) const = default;
};

struct LayoutBrush
{
    std::uint32_t style = 0; // solid
    std::uint32_t colour = 0xC0C0C0;
    std::int32_t hatch = 0;
    bool operator==(const LayoutBrush &) const = default;
};

// The 60-byte logical font of a text box. The height is a positive size in tenths of a point.
struct LayoutFont
{
    std::int32_t height = 140;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 700;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::string face = "Arial"; // UTF-8, at most kLayoutFaceBytes - 1 bytes (NUL-terminated field)
    bool operator==(const LayoutFont &) const = default;
};

inline constexpr std::size_t kLayoutFontBytes = 60;
inline constexpr std::size_t kLayoutFaceBytes = 32;
inline constexpr const char *kDefaultLayoutText = "Double click to edit text";

class CDrawObj;
class CDrawText;

// What the objects see of the window they are shown in. Tests supply a recording fake; the
// command line has none (objects then only change their fields).
class LayoutView
{
public:
    virtual ~LayoutView() = default;
    // The size in layout units of a span of screen pixels, per axis.
    virtual LayoutPoint unitsForPixels(int pixels) const = 0;
    // Repaint the object where it stands (with its handles when it is selected).
    virtual void invalidate(const CDrawObj &object) = 0;
    // Drag feedback: erase the outline of previous (unless it equals the position), draw next.
    virtual void dragOutline(const CDrawObj &object, const LayoutRect &previous,
                             const LayoutRect &next) = 0;
    // Drop the object from the selection (it is leaving the document).
    virtual void deselect(CDrawObj &object) = 0;
    // The in-place editor of a text box: opened over it, or closed giving its text.
    virtual void openTextEditor(CDrawText &text) = 0;
    virtual bool closeTextEditor(CDrawText &text, std::string &edited) = 0;
};

class CDrawObj
{
public:
    explicit CDrawObj(const LayoutRect &at, ShapeKind kind);
    virtual ~CDrawObj() = default;

    LayoutRect position;
    LayoutRect dragRect;
    LayoutDocument *owner = nullptr;
    ShapeKind shapeKind;
    std::int32_t frameStyle = 0; // photos: 0 square, 1 rounded, 2 oval
    std::int32_t cropMode = 0; // photos: 1 while the crop edges are dragged
    bool penFlag = true;
    LayoutPen pen;
    bool brushFlag = true;
    LayoutBrush brush;

    bool isLine() const { return shapeKind == ShapeKind::Line; }

    virtual int HandleCount() const;
    virtual LayoutPoint HandlePoint(int n) const;
    virtual HandleCursor HandleCursorOf(int n) const;
    void SetLineColor(std::uint32_t colour, LayoutView *view);
    void SetFillColor(std::uint32_t colour, LayoutView *view);
    // The handle under the point (1-based), 0 for none; unselected objects answer 1 inside.
    int HitHandle(LayoutPoint point, const LayoutView *view, bool selected) const;
    virtual bool Intersects(const LayoutRect &rect) const;
    void MoveTo(const LayoutRect &rect, LayoutView *view, bool final);
    virtual void MoveHandleTo(int n, LayoutPoint point, LayoutView *view, bool final);
    virtual void BeginEdit(LayoutView *) { }
    virtual void EndEdit(LayoutView *) { }
    // A full copy appended to the document.
    CDrawObj &Duplicate(LayoutDocument &document) const;
    virtual std::unique_ptr<CDrawObj> clone() const = 0;

protected:
    void markModified();
    // The generic edge rule: the edges of handle n set from the point.
    static LayoutRect withHandleAt(LayoutRect rect, int n, LayoutPoint point);
};

class CDrawRect : public CDrawObj
{
public:
    explicit CDrawRect(const LayoutRect &at, ShapeKind kind = ShapeKind::Rectangle);

    LayoutPoint roundness{32, 32};

    int HandleCount() const override;
    LayoutPoint HandlePoint(int n) const override;
    HandleCursor HandleCursorOf(int n) const override;
    bool Intersects(const LayoutRect &rect) const override;
    void MoveHandleTo(int n, LayoutPoint point, LayoutView *view, bool final) override;
    std::unique_ptr<CDrawObj> clone() const override;

protected:
    void moveRoundnessTo(LayoutPoint point, LayoutView *view);
};

class CDrawText : public CDrawRect
{
public:
    explicit CDrawText(const LayoutRect &at);

    std::string text = kDefaultLayoutText;
    LayoutFont font;
    std::uint32_t textColour = 0;

    void BeginEdit(LayoutView *view) override;
    void EndEdit(LayoutView *view) override;
    std::unique_ptr<CDrawObj> clone() const override;
};

class CDrawImage : public CDrawRect
{
public:
    explicit CDrawImage(const LayoutRect &at);

    std::string photoName;
    // The cropped part of the photo for the screen, upright; shared by copies, replaced whole.
    std::shared_ptr<const CIDImage> working;
    LayoutPoint displayedSize; // pixels of the cropped part
    LayoutRect fullRect; // (0, 0, W, H): the photo's size when it was placed
    LayoutRect cropRect; // photo pixels, x from the left column, y upward from the bottom row

    int HandleCount() const override;
    LayoutPoint HandlePoint(int n) const override;
    HandleCursor HandleCursorOf(int n) const override;
    bool Intersects(const LayoutRect &rect) const override;
    void MoveHandleTo(int n, LayoutPoint point, LayoutView *view, bool final) override;
    std::unique_ptr<CDrawObj> clone() const override;

private:
    void moveCropEdge(int n, LayoutPoint point, LayoutView *view, bool final);
};

// Reads photos for the working pictures; the catalogue supplies it.
class LayoutPhotos
{
public:
    virtual ~LayoutPhotos() = default;
    // The photo's picture upright (its full size in pixels in width, height: the picture may be
    // decoded smaller), or false when the catalogue has no photo of that name.
    virtual bool load(const std::string &name, CIDImage &picture, int &width, int &height) = 0;
    // The same, decoded no larger than needed to cover boxWidth x boxHeight (pixels, either way
    // round); where the source cannot be decoded smaller, at its full size.
    virtual bool loadReduced(const std::string &name, CIDImage &picture, int &width, int &height,
                             int boxWidth, int boxHeight)
    {
        (void)boxWidth;
        (void)boxHeight;
        return load(name, picture, width, height);
    }

    // Working pictures are made for a screen of this many pixels an inch at its largest zoom;
    // 0 keeps them at the photo's full size.
    int screenPixelsPerInch = 0;
};

// Loads a photo object's picture: reduced to what its frame needs on the screen (the whole photo
// when its crop shows a part), or whole without a screen resolution.
bool LoadLayoutPicture(const CDrawImage &image, LayoutPhotos &photos, CIDImage &picture, int &width,
                       int &height);

// Loads the photo and crops its working picture. With reset the whole photo is shown and the
// frame's height follows its proportions (width and lower edge kept). False when the photo
// cannot be loaded; the object is then left as it was.
bool PreparePicture(CDrawImage &image, LayoutPhotos &photos, bool reset);
// The same with the picture already loaded (width x height: the photo's full size).
bool PrepareLoadedPicture(CDrawImage &image, std::shared_ptr<CIDImage> picture, int width,
                          int height, bool reset);

class LayoutDocument
{
public:
    using Objects = std::vector<std::unique_ptr<CDrawObj>>;

    LayoutView *view = nullptr;
    LayoutPhotos *photos = nullptr;
    bool modified = false;
    std::int32_t pageWidth = 850;
    std::int32_t pageHeight = 1100;
    std::uint32_t paperColour = 0xFFFFFF;

    const Objects &objects() const { return m_objects; }
    CDrawObj &add(std::unique_ptr<CDrawObj> object);
    // Ends its editing and drops it from the selection first; returns the object.
    std::unique_ptr<CDrawObj> remove(CDrawObj &object);
    void destroyAll();
    // The topmost object whose Intersects accepts the 1-unit rectangle at the point.
    CDrawObj *objectAt(LayoutPoint point) const;
    int indexOf(const CDrawObj &object) const;
    void moveToTop(CDrawObj &object);
    void moveToBottom(CDrawObj &object);

private:
    Objects m_objects;
};

// The 1-unit rectangle at a point, as the tools test objects with.
inline LayoutRect UnitRectAt(LayoutPoint p)
{
    return {p.x, p.y, ClampToInt32(std::int64_t{p.x} + 1), ClampToInt32(std::int64_t{p.y} + 1)};
}

// Whether two objects hold the same stored fields.
bool SameStoredFields(const CDrawObj &a, const CDrawObj &b);

} // namespace vmk
