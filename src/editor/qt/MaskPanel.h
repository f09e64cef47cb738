#pragma once

// The "Create/Modify Edit Mask" panel: the drawing tool (rectangle, ellipse, freehand) and how a
// new shape joins the mask, and the buttons that change the mask as a whole. The window keeps
// the mask; the view draws the shapes.

#include "editor/EditMask.h"

#include <QWidget>

class QButtonGroup;
class QPushButton;

namespace vmk::editor {

class MaskPanel final : public QWidget
{
    Q_OBJECT
public:
    MaskPanel(MaskKind tool, MaskCombine mode, QWidget *parent = nullptr);

    MaskKind tool() const;
    MaskCombine mode() const;
    // While the last rectangle or ellipse can still be changed with its handles,
    // "Mask\nOperation\nCompleted" shows.
    void setShapeOpen(bool open);

Q_SIGNALS:
    void toolChanged();
    void modeChanged();
    void completedClicked();
    void undoLastClicked();
    void invertClicked();
    void clearClicked();
    void okClicked();
    void cancelClicked();
    void helpClicked();

private:
    QButtonGroup *m_tools;
    QButtonGroup *m_modes;
    QPushButton *m_completed;
};

} // namespace vmk::editor
