#pragma once

// The resize panel's own controls: the fixed sizes, a size of one's own and whether the photo
// may grow.

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QSpinBox;

namespace vmk::editor {

class ResizeControls final : public QWidget
{
    Q_OBJECT
public:
    explicit ResizeControls(QWidget *parent = nullptr);

    // The chosen box, width and height.
    QSize box() const;
    bool allowEnlargement() const;
    // The first size, the custom size 320 x 240, no enlargement.
    void reset();

private:
    QButtonGroup *m_sizes;
    QSpinBox *m_width;
    QSpinBox *m_height;
    QCheckBox *m_enlarge;
};

} // namespace vmk::editor
