/*
 * Handles mouse, key and command input for a page layout. The editor keeps the current tool, a
 * list of selected objects and a drag mode, and passes drawing to a LayoutWindow. A press picks
 * the drag mode (resizing by a handle, moving the selection, drawing a selection net, or creating
 * a new shape). mouseMove shows the drag as it goes, and buttonUp completes it at the final
 * position, after which the tool returns to Select. The selection holds raw pointers into the
 * document, so loops that can change it work on a copy.
 */
#include "print/LayoutEditor.h"

#include <algorithm>

namespace vmk {
namespace {

bool IsShape(const CDrawObj &object)
{
    // Kinds ordered up to Line in ShapeKind count as shapes; canColour relies on this.
    return object.shapeKind <= ShapeKind::Line;
}

std::unique_ptr<CDrawObj> NewObject(LayoutTool tool, LayoutPoint at)
{
    // A new object starts as a zero-size rectangle at the press point, and handle 1 then drags it
    // open.
    const LayoutRect r{at.x, at.y, at.x, at.y};
    switch (tool) {
    case LayoutTool::Line:
        return std::make_unique<CDrawRect>(r, ShapeKind::Line);
    case LayoutTool::Rectangle:
        return std::make_unique<CDrawRect>(r, ShapeKind::Rectangle);
    case LayoutTool::RoundRectangle:
        return std::make_unique<CDrawRect>(r, ShapeKind::RoundRectangle);
    case LayoutTool::Oval:
        return std::make_unique<CDrawRect>(r, ShapeKind::Oval);
    case LayoutTool::Text:
        return std::make_unique<CDrawText>(r);
    case LayoutTool::Select:
        break;
    }
    // The Select tool has no object to create.
    return nullptr;
}

bool WhollyOutside(const LayoutRect &position, const LayoutRect &area)
{
    const LayoutRect r = position.normalized();
    // The rectangle is normalized so that one drawn up or to the left compares correctly; touching
    // the area's edge still counts as inside.
    return r.right < area.left || r.left > area.right || r.bottom < area.top || r.top > area.bottom;
}

} // namespace

LayoutEditor::LayoutEditor(LayoutDocument &document, LayoutWindow &window)
    : m_document(document)
    , m_window(window)
{
    // The document points back at this editor, and the destructor clears that link only if it
    // still points here.
    m_document.view = this;
}

LayoutEditor::~LayoutEditor()
{
    if (m_document.view == this)
        m_document.view = nullptr;
}

bool LayoutEditor::isSelected(const CDrawObj &object) const
{
    return std::find(m_selection.begin(), m_selection.end(), &object) != m_selection.end();
}

void LayoutEditor::select(CDrawObj &object, bool add)
{
    if (!add)
        clearSelection();
    if (isSelected(object))
        return;
    m_selection.push_back(&object);
    invalidate(object);
}

void LayoutEditor::clearSelection()
{
    // The loop runs on a copy, and the list is cleared before repainting; true is passed as
    // invalidate passes it for selected objects, since handles were drawn there.
    const auto selected = m_selection;
    for (CDrawObj *object : selected) {
        object->EndEdit(this);
        object->cropMode = 0;
    }
    m_selection.clear();
    for (CDrawObj *object : selected)
        m_window.invalidateArea(object->position, true);
}

void LayoutEditor::deselect(CDrawObj &object)
{
    if (&object == m_created)
        m_created = nullptr; // erased while the button is still down
    const auto it = std::find(m_selection.begin(), m_selection.end(), &object);
    if (it == m_selection.end())
        return;
    m_selection.erase(it);
    m_window.invalidateArea(object.position, true);
}

void LayoutEditor::setTool(LayoutTool tool)
{
    // Changing the tool always drops the selection.
    m_tool = tool;
    clearSelection();
}

// --- Mouse ---

void LayoutEditor::buttonDown(LayoutPoint point, bool shift, bool control)
{
    if (m_tool == LayoutTool::Select)
        selectPress(point, shift, control);
    else
        shapePress(point);
}

void LayoutEditor::selectPress(LayoutPoint point, bool shift, bool control)
{
    m_drag = Drag::None;
    // With exactly one object selected, a press on one of its handles (a non-zero handle number)
    // starts a resize before any object hit test.
    if (m_selection.size() == 1) {
        m_handle = m_selection.front()->HitHandle(point, this, true);
        if (m_handle != 0)
            m_drag = Drag::Resize;
    }
    if (m_drag == Drag::None) {
        if (CDrawObj *hit = m_document.objectAt(point)) {
            m_drag = Drag::Move;
            // Pressing an object that is already selected keeps the whole selection, so it all
            // moves together. Shift adds a new hit to the selection.
            if (!isSelected(*hit))
                select(*hit, shift);
            // Control duplicates each selected object before the drag; the loop runs on a copy of
            // the selection.
            if (control) {
                const auto selected = m_selection;
                for (CDrawObj *object : selected)
                    object->Duplicate(m_document);
            }
        } else {
            if (!shift)
                clearSelection();
            m_drag = Drag::Net;
            const LayoutRect empty{point.x, point.y, point.x, point.y};
            // A zero-size net is shown at once, at the press point.
            m_window.netRectangle(&empty);
        }
    }
    // m_press anchors the net and the click test in buttonUp, while m_last is the previous point
    // used for move deltas.
    m_press = point;
    m_last = point;
}

void LayoutEditor::shapePress(LayoutPoint point)
{
    // The new object is added, selected alone and resized by handle 1 from the press point;
    // m_created remembers it so that a click without a drag can remove it.
    auto created = NewObject(m_tool, point);
    m_created = &m_document.add(std::move(created));
    select(*m_created, false);
    m_drag = Drag::Resize;
    m_handle = 1;
    m_press = point;
    m_last = point;
}

PointerState LayoutEditor::mouseMove(LayoutPoint point)
{
    PointerState state;
    if (m_tool != LayoutTool::Select)
        state.cursor = ToolCursor::Cross;
    if (m_drag == Drag::None) {
        if (m_tool == LayoutTool::Select && m_selection.size() == 1) {
            // Hovering over a handle of the single selected object shows that handle's cursor.
            if (const int n = m_selection.front()->HitHandle(point, this, true)) {
                state.cursor = ToolCursor::Handle;
                state.handle = m_selection.front()->HandleCursorOf(n);
            }
        }
        return state;
    }
    switch (m_drag) {
    case Drag::Net: {
        const LayoutRect band = netRect(point);
        m_window.netRectangle(&band);
        break;
    }
    case Drag::Move:
        // Each object moves by the distance since the last event, computed in 64 bits; for
        // example, last (10,10) and now (15,8) offset dragRect by (5,-2). false marks a live step,
        // not the final one.
        for (CDrawObj *object : m_selection)
            object->MoveTo(object->dragRect.offset(std::int64_t{point.x} - m_last.x,
                                                   std::int64_t{point.y} - m_last.y),
                           this, false);
        break;
    case Drag::Resize:
        for (CDrawObj *object : m_selection)
            object->MoveHandleTo(m_handle, point, this, false);
        break;
    case Drag::None:
        break;
    }
    m_last = point;
    // During a resize, the cursor stays the handle cursor even when the pointer leaves the handle.
    if (m_drag == Drag::Resize && !m_selection.empty()) {
        state.cursor = ToolCursor::Handle;
        state.handle = m_selection.front()->HandleCursorOf(m_handle);
    }
    return state;
}

void LayoutEditor::buttonUp(LayoutPoint point)
{
    if (m_drag == Drag::None)
        return;
    if (m_created) {
        CDrawObj *created = m_created;
        m_created = nullptr;
        const LayoutRect d = created->dragRect;
        // A line may be thin on one axis, but other shapes need more than one unit each way; a box
        // dragged 1 unit wide is thrown away.
        const bool tooSmall =
            !created->isLine() && (std::abs(d.width()) <= 1 || std::abs(d.height()) <= 1);
        // A click without a drag, or a shape that is too small, is removed and replayed as a
        // Select click at the press point, so a click with a drawing tool on an object selects it.
        if (point == m_press || tooSmall) {
            m_drag = Drag::None;
            m_document.remove(*created);
            m_tool = LayoutTool::Select;
            selectPress(m_press, false, false);
            selectRelease(m_press);
            return;
        }
    }
    selectRelease(point);
}

void LayoutEditor::selectRelease(LayoutPoint point)
{
    switch (m_drag) {
    case Drag::Move: {
        // The loop runs on a copy because deselect erases from m_selection inside it.
        const auto selected = m_selection;
        const LayoutRect area = m_window.visibleArea();
        for (CDrawObj *object : selected) {
            object->MoveTo(object->dragRect.offset(std::int64_t{point.x} - m_last.x,
                                                   std::int64_t{point.y} - m_last.y),
                           this, true);
            // Objects dropped wholly outside the visible area leave the selection but stay in the
            // document.
            if (WhollyOutside(object->position, area))
                deselect(*object);
        }
        m_window.invalidateAll();
        break;
    }
    case Drag::Resize:
        for (CDrawObj *object : m_selection)
            object->MoveHandleTo(m_handle, point, this, true);
        m_window.invalidateAll();
        break;
    case Drag::Net: {
        m_window.netRectangle(nullptr);
        const LayoutRect band = netRect(point);
        // Every object touching the net joins the selection. Objects selected before stay only if
        // shift kept them at the press.
        for (const auto &object : m_document.objects())
            if (object->Intersects(band))
                select(*object, true);
        break;
    }
    case Drag::None:
        break;
    }
    m_drag = Drag::None;
    // Any completed drag returns the editor to the Select tool.
    m_tool = LayoutTool::Select;
}

LayoutRect LayoutEditor::netRect(LayoutPoint point) const
{
    // The press point and the current point may be in any order; normalizing gives a proper
    // rectangle.
    return LayoutRect{m_press.x, m_press.y, point.x, point.y}.normalized();
}

void LayoutEditor::doubleClick(LayoutPoint point, bool shift)
{
    if (m_tool != LayoutTool::Select)
        return;
    // A shift double-click deselects the object under the pointer; a plain one starts editing when
    // exactly one object is selected.
    if (shift) {
        if (CDrawObj *hit = m_document.objectAt(point))
            deselect(*hit);
    } else if (m_selection.size() == 1) {
        m_selection.front()->BeginEdit(this);
    }
}

void LayoutEditor::contextClick(LayoutPoint point)
{
    // A right click keeps the current selection when the object hit is part of it, and otherwise
    // selects that object alone.
    if (CDrawObj *hit = m_document.objectAt(point))
        if (!isSelected(*hit))
            select(*hit, false);
}

// --- Keys and commands ---

void LayoutEditor::tab()
{
    const auto &objects = m_document.objects();
    if (objects.empty())
        return;
    std::size_t next = 0;
    if (!m_selection.empty()) {
        const int at = m_document.indexOf(*m_selection.front());
        // Objects are cycled in document order from the first selected one; for example, with 3
        // objects and index 2 selected the next is 0, and an index of -1 also gives 0.
        next = at < 0 ? 0 : (static_cast<std::size_t>(at) + 1) % objects.size();
    }
    select(*objects[next], false);
}

void LayoutEditor::eraseSelection()
{
    // The loop runs on a copy, so the selection list may change while objects are removed.
    const auto selected = m_selection;
    for (CDrawObj *object : selected) {
        // The area is repainted before removal, while the object is still valid.
        m_window.invalidateArea(object->position, true);
        m_document.remove(*object);
    }
}

void LayoutEditor::endTextEditing()
{
    for (CDrawObj *object : m_selection)
        object->EndEdit(this);
}

bool LayoutEditor::canColour() const
{
    return std::any_of(m_selection.begin(), m_selection.end(),
                       [](const CDrawObj *o) { return IsShape(*o); });
}

bool LayoutEditor::hasTextSelected() const
{
    return std::any_of(m_selection.begin(), m_selection.end(),
                       [](const CDrawObj *o) { return o->shapeKind == ShapeKind::Text; });
}

bool LayoutEditor::onePhotoSelected() const
{
    return m_selection.size() == 1 && m_selection.front()->shapeKind == ShapeKind::Photo;
}

void LayoutEditor::toggleCrop()
{
    if (!onePhotoSelected())
        return;
    CDrawObj &photo = *m_selection.front();
    // cropMode switches between 0 and 1; clearSelection sets it back to 0.
    photo.cropMode = photo.cropMode ? 0 : 1;
    invalidate(photo);
}

void LayoutEditor::toggleFrameStyle(int style)
{
    if (!onePhotoSelected())
        return;
    CDrawObj &photo = *m_selection.front();
    // Picking the current style again turns the frame off: style 2 on frame 2 gives 0, and on
    // frame 0 gives 2. Unlike cropping, this marks the document modified.
    photo.frameStyle = photo.frameStyle == style ? 0 : style;
    m_document.modified = true;
    invalidate(photo);
}

void LayoutEditor::bringForward()
{
    if (!oneSelected())
        return;
    m_document.moveToTop(*m_selection.front());
    invalidate(*m_selection.front());
}

void LayoutEditor::bringBack()
{
    if (!oneSelected())
        return;
    m_document.moveToBottom(*m_selection.front());
    invalidate(*m_selection.front());
}

void LayoutEditor::setFillColour(std::uint32_t colour)
{
    for (CDrawObj *object : m_selection)
        object->SetFillColor(colour, this);
}

void LayoutEditor::setLineColour(std::uint32_t colour)
{
    for (CDrawObj *object : m_selection)
        object->SetLineColor(colour, this);
}

bool LayoutEditor::placePhoto(const std::string &name, LayoutPoint point)
{
    if (!m_document.photos)
        return false;
    // The coordinates are widened to 64 bits so that the offsets cannot overflow before
    // ClampToInt32. For example, point (1000,500) gives {1000,400,1150,500}, a frame 150 wide and
    // 100 tall whose bottom-left corner is at the point.
    const std::int64_t x = point.x, y = point.y;
    auto photo = std::make_unique<CDrawImage>(
        LayoutRect{point.x, ClampToInt32(y - 100), ClampToInt32(x + 150), point.y});
    photo->photoName = name;
    // On failure nothing is added and the selection is unchanged.
    if (!PreparePicture(*photo, *m_document.photos, true))
        return false;
    clearSelection();
    // add takes ownership and returns a reference to the stored object, which is then selected.
    select(m_document.add(std::move(photo)), false);
    m_window.invalidateAll();
    return true;
}

// --- What the objects see ---

LayoutPoint LayoutEditor::unitsForPixels(int pixels) const
{
    // The methods from here on are the calls the objects make back into the editor, each passed on
    // to the window.
    return m_window.unitsForPixels(pixels);
}

void LayoutEditor::invalidate(const CDrawObj &object)
{
    m_window.invalidateArea(object.position, isSelected(object));
}

void LayoutEditor::dragOutline(const CDrawObj &object, const LayoutRect &previous,
                               const LayoutRect &next)
{
    m_window.dragOutline(object, previous, next);
}

void LayoutEditor::openTextEditor(CDrawText &text)
{
    m_window.openTextEditor(text);
}

bool LayoutEditor::closeTextEditor(CDrawText &text, std::string &edited)
{
    return m_window.closeTextEditor(text, edited);
}

} // namespace vmk
