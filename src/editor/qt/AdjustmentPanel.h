#pragma once

// The panel of a function with slider groups: a slider and a number box per group, OK, Cancel
// and Reset; the area functions add the "Photo Mask" group (show the mask, feathered edges and
// their width). It only holds the values; the window previews, records and applies.

#include "editor/EditOperation.h"

#include <vector>

#include <QWidget>

class QCheckBox;
class QSlider;
class QSpinBox;

namespace vmk::editor {

// The "Photo Mask" group's settings, which the window remembers between panels.
struct MaskOptions
{
    bool show = true;
    bool feather = false;
    int featherWidth = 10; // 0..100 pixels
};

class AdjustmentPanel final : public QWidget
{
    Q_OBJECT
public:
    AdjustmentPanel(FunctionId id, const MaskOptions &mask = {}, QWidget *parent = nullptr);

    FunctionId function() const { return m_function; }
    std::vector<int> values() const;
    MaskOptions maskOptions() const;
    void reset();

Q_SIGNALS:
    // A value was set (slider released, number typed or stepped, feathering changed) or the
    // panel was reset.
    void valuesChanged();
    void showMaskChanged(bool show);
    void okClicked();
    void cancelClicked();

private:
    FunctionId m_function;
    std::vector<QSlider *> m_sliders;
    std::vector<QSpinBox *> m_boxes;
    std::vector<int> m_initial;
    QCheckBox *m_showMask = nullptr;
    QCheckBox *m_feather = nullptr;
    QSpinBox *m_featherWidth = nullptr;
};

} // namespace vmk::editor
