#pragma once

// The layout window: a picture of the printer's page with the layout's objects on it, worked
// with the mouse. It owns the document and the editor (the selection and the tools) and stands
// for them as the LayoutWindow; mouse points become layout units through LayoutPage.

#include "print/LayoutEditor.h"
#include "print/LayoutPage.h"
#include "print/qt/LayoutPainter.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

#include <QAbstractScrollArea>

class QMimeData;
class QPlainTextEdit;

namespace vmk {

class CDrawView final : public QAbstractScrollArea, public LayoutWindow
{
    Q_OBJECT

public:
    CDrawView(LayoutPhotos &photos, const PrinterPage &printer, QWidget *parent = nullptr);
    ~CDrawView() override;

    LayoutDocument &document() { return m_document; }
    LayoutEditor &editor() { return m_editor; }
    const std::string &layoutName() const { return m_name; }
    void setLayoutName(std::string name) { m_name = std::move(name); }
    int zoom() const { return m_zoom; }
    // Ends text editing, then the next zoom state (0, 1, 2, 0, ...).
    void nextZoom();
    void setPrinterPage(const PrinterPage &printer);
    const LayoutPage &page() const { return m_page; }
    bool grid() const { return m_grid; }
    void setGrid(bool grid);
    // The photo a drop of this data places (the current photo when the drag came from this
    // catalogue), or nothing.
    void setDropSource(std::function<std::optional<std::string>(const QMimeData &)> source)
    {
        m_dropSource = std::move(source);
    }

    LayoutPoint toLayout(const QPoint &window) const;
    QPoint toWindow(LayoutPoint p) const;
    // The printable area's objects on a painter whose origin is the area's top left corner.
    bool paintObjects(QPainter &painter, const LayoutPaint &paint, bool marks);
    // Removes every object after ending its editing; a new layout has no name.
    void clearLayout();
    // A text box's font or colour was set: an open editor takes the new font too.
    void textFontChanged(const CDrawText &text);

    // LayoutWindow
    LayoutPoint unitsForPixels(int pixels) const override;
    void invalidateArea(const LayoutRect &area, bool withHandles) override;
    void invalidateAll() override;
    void dragOutline(const CDrawObj &object, const LayoutRect &previous,
                     const LayoutRect &next) override;
    void netRectangle(const LayoutRect *rect) override;
    LayoutRect visibleArea() const override;
    void openTextEditor(CDrawText &text) override;
    bool closeTextEditor(CDrawText &text, std::string &edited) override;

Q_SIGNALS:
    // The selection or the objects changed: the commands' enabling may differ.
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void placePage();
    QRect windowRect(const LayoutRect &rect) const;
    LayoutPaint screenPaint() const;
    void paintGrid(QPainter &painter, const LayoutPaint &paint) const;
    QFont editorFont(const CDrawText &text) const;

    LayoutDocument m_document;
    LayoutEditor m_editor{m_document, *this};
    LayoutPhotos &m_photos;
    LayoutPage m_page;
    std::string m_name;
    int m_zoom = 0;
    bool m_grid = true;
    std::function<std::optional<std::string>(const QMimeData &)> m_dropSource;
    struct Outline
    {
        LayoutRect rect;
        bool line = false;
    };
    // Drag feedback in progress, by object (the key is never followed: an object may go).
    std::map<const CDrawObj *, Outline> m_outlines;
    std::optional<LayoutRect> m_net;
    QPlainTextEdit *m_textEditor = nullptr;
    CDrawText *m_editing = nullptr;
    mutable std::map<const CIDImage *, std::pair<std::weak_ptr<const CIDImage>, QImage>>
        m_screenCopies;
};

} // namespace vmk
