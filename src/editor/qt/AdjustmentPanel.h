#pragma once

// The panel of a function with slider groups: a slider and a number box per group, OK, Cancel
// and Reset; the area functions add the "Photo Mask" group (show the mask, feathered edges and
// their width), text its face, style, size, colour and the text itself, crop the aspect ratio,
// resize the new size. It only holds the
// values; the window previews, records and applies.

#include "editor/EditOperation.h"

#include <cstdint>
#include <vector>

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;

namespace vmk::editor {

class BrushSizeButton;
class CColorButton;
class CropControls;
class ResizeControls;

// The "Photo Mask" group's settings, which the window remembers between panels.
struct MaskOptions
{
    bool show = true;
    bool feather = false;
    int featherWidth = 10; // 0..100 pixels
};

// Defocus and fade: the shape round the part that stays, and what its edge does.
struct BackgroundChoice
{
    int shape = 0; // 0 oval, 1 round rectangle, 2 square rectangle
    bool soft = false; // defocus
    std::uint32_t colour = 0xFFFFFF; // fade, 0xRRGGBB
};

class AdjustmentPanel final : public QWidget
{
    Q_OBJECT
public:
    AdjustmentPanel(FunctionId id, const MaskOptions &mask = {}, QWidget *parent = nullptr);

    FunctionId function() const { return m_function; }
    std::vector<int> values() const;
    MaskOptions maskOptions() const;
    BackgroundChoice backgroundChoice() const;
    // Clone and paint: the brush's diameter in screen pixels.
    int brushSize() const;
    std::uint32_t colour() const { return m_colourValue; }
    // Fade, paint and text: the colour (0xRRGGBB), as if chosen with the colour button.
    void setColour(std::uint32_t colour);
    // Text: everything but the box, which is the window's.
    TextParams textChoice() const;
    // Text: empties the text for the next box.
    void clearText();
    // Crop's and resize's own controls (null in the other panels).
    CropControls *cropControls() const { return m_crop; }
    ResizeControls *resizeControls() const { return m_resize; }
    void reset();

Q_SIGNALS:
    // A value was set (slider released, number typed or stepped, feathering changed) or the
    // panel was reset.
    void valuesChanged();
    // Reset was clicked: the values are the initial ones again.
    void resetClicked();
    void showMaskChanged(bool show);
    // "Update Mask": the mask panel over this one until it closes.
    void updateMaskClicked();
    void okClicked();
    void cancelClicked();
    void helpClicked();

private:
    // The button that picks the colour of fade's edge, paint or text.
    CColorButton *colourButton(const QString &name);
    void setTextDefaults();

    FunctionId m_function;
    std::vector<QSlider *> m_sliders;
    std::vector<QSpinBox *> m_boxes;
    std::vector<int> m_initial;
    QCheckBox *m_showMask = nullptr;
    QCheckBox *m_feather = nullptr;
    QSpinBox *m_featherWidth = nullptr;
    QButtonGroup *m_shapes = nullptr;
    QCheckBox *m_soft = nullptr;
    CColorButton *m_colour = nullptr;
    std::uint32_t m_colourValue = 0xFFFFFF;
    BrushSizeButton *m_brush = nullptr;
    QComboBox *m_fontName = nullptr;
    QComboBox *m_fontStyle = nullptr;
    QComboBox *m_fontSize = nullptr;
    QPlainTextEdit *m_text = nullptr;
    CropControls *m_crop = nullptr;
    ResizeControls *m_resize = nullptr;
};

} // namespace vmk::editor
