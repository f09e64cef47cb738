// The editor window's crop and resize panels: the crop rectangle on the view with its handles and
// the ratio the list locks, and the operation either panel's OK records.

#include "editor/ApplyOperation.h"
#include "editor/ResizeChoice.h"
#include "editor/qt/AdjustmentPanel.h"
#include "editor/qt/CropControls.h"
#include "editor/qt/EditorWindow.h"
#include "editor/qt/ImageView.h"
#include "editor/qt/ResizeControls.h"
#include "platform/UserPrompt.h"
#include "platform/qt/WaitCursor.h"

#include <cmath>

namespace vmk::editor {

bool EditorWindow::cropPanel() const
{
    return m_panel && m_panel->function() == FunctionId::Crop;
}

bool EditorWindow::resizePanel() const
{
    return m_panel && m_panel->function() == FunctionId::Resize;
}

CropRect EditorWindow::visiblePictureRect() const
{
    // visiblePart gives fractions of the picture from 0 to 1, which are scaled here to picture
    // pixels.
    const QRectF part = m_view->visiblePart();
    const int width = m_image.Width(), height = m_image.Height();
    // An empty part, as when no picture is shown, falls back to the whole picture.
    if (part.isEmpty())
        return {0, 0, width, height};
    // Left and top round down and right and bottom round up, so a partly shown pixel counts as
    // visible; for width 1000 and a part from 0.1234 to 0.5678, the columns run from 123 to 568.
    return {static_cast<int>(part.left() * width), static_cast<int>(part.top() * height),
            static_cast<int>(std::ceil(part.right() * width)),
            static_cast<int>(std::ceil(part.bottom() * height))};
}

void EditorWindow::startCrop()
{
    // The whole picture in sight, the rectangle 30 % in from the edges of what shows, free.
    fitZoom();
    m_cropRatio.reset();
    m_cropRect = InitialCropRect(visiblePictureRect());
    // The panel's aspect list and its Reset button both lead back into this window, and Reset
    // rebuilds the same start state as below.
    connect(m_panel->cropControls(), &CropControls::aspectChosen, this,
            &EditorWindow::chooseCropAspect);
    connect(m_panel, &AdjustmentPanel::resetClicked, this, [this] {
        fitZoom();
        m_cropRatio.reset();
        m_cropRect = InitialCropRect(visiblePictureRect());
        showCropBox();
    });
    showCropBox();
}

void EditorWindow::chooseCropAspect(int index)
{
    fitZoom();
    // Index 0 and anything below it mean no locked ratio.
    if (index <= 0) {
        m_cropRatio.reset(); // the rectangle stays as it is
    } else {
        // The chosen ratio's rectangle is fitted to the visible picture, which is measured after
        // fitZoom above.
        const AspectRect chosen =
            ChooseAspect(static_cast<std::size_t>(index), visiblePictureRect(), m_image.Width(),
                         m_image.Height());
        m_cropRect = chosen.rect;
        m_cropRatio = chosen.ratio;
    }
    showCropBox();
}

void EditorWindow::showCropBox()
{
    // Moved by a drag inside, dimmed outside.
    m_view->setAdjustableBox(
        AdjustableBox{m_cropRect, false, true, std::nullopt, m_cropRatio, true});
}

std::optional<EditOperation> EditorWindow::geometryOperation() const
{
    if (cropPanel()) {
        // No value means there is no crop to record, and applyGeometry then does nothing.
        const std::optional<CropRect> kept =
            CropToRecord(m_cropRect, m_image.Width(), m_image.Height());
        if (!kept)
            return std::nullopt;
        return EditOperation{FunctionId::Crop, 0, FunctionName(FunctionId::Crop),
                             CropParams{kept->left, kept->top, kept->right, kept->bottom}};
    }
    // If this is not the crop panel, the resize controls are read, and ResizeToRecord may also
    // give no operation.
    const ResizeControls &controls = *m_panel->resizeControls();
    const QSize box = controls.box();
    return ResizeToRecord(box.width(), box.height(), controls.allowEnlargement(), m_image.Width(),
                          m_image.Height());
}

bool EditorWindow::resizeAllowed()
{
    // Only the resize panel can refuse: when it yields no operation, the enlargement message is
    // shown and false is returned.
    if (!resizePanel() || geometryOperation())
        return true;
    m_prompt.tell(std::string(kResizeWouldEnlarge), PromptIcon::Information,
                  std::string(kEditorCaption));
    return false;
}

void EditorWindow::applyGeometry()
{
    std::optional<EditOperation> operation = geometryOperation();
    if (!operation)
        return; // nothing cut off, or nothing left
    {
        const WaitCursor wait;
        // An error from applying appears only in the status line, and the operation is still
        // recorded below.
        if (const CodecError error = ApplyOperation(*operation, m_image, kOnePerCore))
            showStatus(ErrorText(error));
    }
    // Moved into the session after the image has changed, so the history ends with the operation
    // just applied.
    m_session.AddOperation(std::move(*operation));
}

} // namespace vmk::editor
