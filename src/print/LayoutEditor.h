#pragma once

// The layout window's rules without the window: the selection, the current tool and what the
// mouse, the keys and the object commands do, fed with points already in layout units. The
// window supplies the pixels (LayoutWindow); the editor is the LayoutView the objects see.

#include "print/LayoutObjects.h"

#include <string>
#include <vector>

namespace vmk {

enum class LayoutTool {
    Select = 0,
    Line = 1,
    Rectangle = 2,
    RoundRectangle = 3,
    Oval = 4,
    Text = 5,
};

enum class ToolCursor {
    Arrow,
    Cross,
    Handle, // the cursor of the handle given with it
};

class LayoutWindow
{
public:
    virtual ~LayoutWindow() = default;
    virtual LayoutPoint unitsForPixels(int pixels) const = 0;
    // Repaint an area of the page; withHandles also covers the selection handles round it.
    virtual void invalidateArea(const LayoutRect &area, bool withHandles) = 0;
    virtual void invalidateAll() = 0;
    virtual void dragOutline(const CDrawObj &object, const LayoutRect &previous,
                             const LayoutRect &next) = 0;
    // The rubber band of a net selection; hidden when rect is null.
    virtual void netRectangle(const LayoutRect *rect) = 0;
    // The part of the page the window shows.
    virtual LayoutRect visibleArea() const = 0;
    virtual void openTextEditor(CDrawText &text) = 0;
    virtual bool closeTextEditor(CDrawText &text, std::string &edited) = 0;
};

struct PointerState
{
    ToolCursor cursor = ToolCursor::Arrow;
    HandleCursor handle = HandleCursor::Move;
};

class LayoutEditor final : public LayoutView
{
public:
    LayoutEditor(LayoutDocument &document, LayoutWindow &window);
    ~LayoutEditor() override;

    LayoutDocument &document() { return m_document; }
    const std::vector<CDrawObj *> &selection() const { return m_selection; }
    bool isSelected(const CDrawObj &object) const;
    void select(CDrawObj &object, bool add);
    void clearSelection();
    LayoutTool tool() const { return m_tool; }
    // A tool command: the tool, and the selection cleared.
    void setTool(LayoutTool tool);
    bool captured() const { return m_drag != Drag::None; }

    // Mouse input in layout units.
    void buttonDown(LayoutPoint point, bool shift, bool control);
    PointerState mouseMove(LayoutPoint point);
    void buttonUp(LayoutPoint point);
    void doubleClick(LayoutPoint point, bool shift);
    void contextClick(LayoutPoint point);

    // Keys and commands.
    void tab();
    void eraseSelection();
    void endTextEditing();
    bool canColour() const; // a selected shape
    bool hasTextSelected() const;
    bool onePhotoSelected() const;
    bool oneSelected() const { return m_selection.size() == 1; }
    void toggleCrop();
    void toggleFrameStyle(int style); // 2 oval, 1 rounded
    void bringForward();
    void bringBack();
    void setFillColour(std::uint32_t colour);
    void setLineColour(std::uint32_t colour);
    // Places a photo with its lower edge 1 inch below the point and 1.5 inches wide; false when
    // its picture cannot be loaded.
    bool placePhoto(const std::string &name, LayoutPoint point);

    // LayoutView
    LayoutPoint unitsForPixels(int pixels) const override;
    void invalidate(const CDrawObj &object) override;
    void dragOutline(const CDrawObj &object, const LayoutRect &previous,
                     const LayoutRect &next) override;
    void deselect(CDrawObj &object) override;
    void openTextEditor(CDrawText &text) override;
    bool closeTextEditor(CDrawText &text, std::string &edited) override;

private:
    enum class Drag {
        None,
        Net,
        Move,
        Resize,
    };

    void selectPress(LayoutPoint point, bool shift, bool control);
    void selectRelease(LayoutPoint point);
    void shapePress(LayoutPoint point);
    LayoutRect netRect(LayoutPoint point) const;

    LayoutDocument &m_document;
    LayoutWindow &m_window;
    std::vector<CDrawObj *> m_selection;
    LayoutTool m_tool = LayoutTool::Select;
    Drag m_drag = Drag::None;
    int m_handle = 0;
    LayoutPoint m_press;
    LayoutPoint m_last;
    CDrawObj *m_created = nullptr; // the object a shape tool's press made
};

} // namespace vmk
