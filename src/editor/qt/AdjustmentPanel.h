#pragma once

// The panel of a whole-photo function with slider groups: a slider and a number box per group,
// OK, Cancel and Reset. It only holds the values; the window previews, records and applies.

#include "editor/EditOperation.h"

#include <vector>

#include <QWidget>

class QSlider;
class QSpinBox;

namespace vmk::editor {

class AdjustmentPanel final : public QWidget
{
    Q_OBJECT
public:
    AdjustmentPanel(FunctionId id, QWidget *parent = nullptr);

    FunctionId function() const { return m_function; }
    std::vector<int> values() const;
    void reset();

Q_SIGNALS:
    // A value was set (slider released, number typed or stepped) or the panel was reset.
    void valuesChanged();
    void okClicked();
    void cancelClicked();

private:
    FunctionId m_function;
    std::vector<QSlider *> m_sliders;
    std::vector<QSpinBox *> m_boxes;
    std::vector<int> m_initial;
};

} // namespace vmk::editor
