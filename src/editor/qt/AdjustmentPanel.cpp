/*
 * Builds a function's panel from its id: one slider and number box per slider group, then only the
 * extra controls that function uses (brush, mask, shape, text, red-eye hint, crop, resize), and a
 * bottom row of OK, Cancel, Reset and Help. Controls a panel lacks stay null, and the getters
 * check their pointer before reading. Every user change ends in valuesChanged, and reset()
 * restores the initial values under signal blockers and then signals once. A single colour value,
 * m_colourValue, serves fade's edge, paint and text, and the last colour button made shows it.
 */
#include "editor/qt/AdjustmentPanel.h"

#include "editor/ApplyOperation.h"
#include "editor/FunctionPanels.h"
#include "editor/TextOperation.h"
#include "editor/qt/BrushSizeButton.h"
#include "editor/qt/ColorButton.h"
#include "editor/qt/CropControls.h"
#include "editor/qt/ResizeControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTextCursor>
#include <QVBoxLayout>

namespace vmk::editor {
namespace {

// Point sizes offered by the size box; each is stored as its item's data, which textChoice reads
// and setTextDefaults searches for 24.
constexpr int kTextSizes[] = {6,  7,  8,  9,  10, 11, 12, 14, 16,  18,  20, 22,
                              24, 26, 28, 36, 48, 60, 72, 96, 120, 144, 160};
// The index order matters: textChoice makes indexes 1 and 3 bold and 2 and up italic, so "Bold
// Italic" at index 3 gives weight 700 with italics.
constexpr const char *kTextStyles[] = {"Normal", "Bold", "Italic", "Bold Italic"};
// Put into the editable name box by setTextDefaults, on construction and on reset.
constexpr const char *kDefaultFace = "Arial";

} // namespace

// Widgets are parented to the panel or its group boxes, so Qt deletes them with it; the mask
// argument seeds the Photo Mask group's checkboxes and width.
AdjustmentPanel::AdjustmentPanel(FunctionId id, const MaskOptions &mask, QWidget *parent)
    : QWidget(parent)
    , m_function(id)
{
    setObjectName(QStringLiteral("panel"));
    auto *layout = new QVBoxLayout(this);
    // The title stays at layout index 0, which the later insertWidget(1, ...) calls rely on to
    // place hints just under it.
    auto *title = new QLabel(QString::fromUtf8(FunctionName(id)), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);

    auto *grid = new QGridLayout;
    int row = 0;
    // m_sliders, m_boxes and m_initial grow together, so index i in each, and in values(), refers
    // to the same group.
    for (const SliderGroup &group : PanelSliders(id)) {
        const int index = static_cast<int>(m_sliders.size());
        auto *slider = new QSlider(Qt::Horizontal, this);
        auto *box = new QSpinBox(this);
        // The names carry the index, e.g. the third group's widgets are slider2 and value2.
        slider->setObjectName(QStringLiteral("slider%1").arg(index));
        box->setObjectName(QStringLiteral("value%1").arg(index));
        slider->setRange(group.min, group.max);
        slider->setPageStep(5);
        slider->setTickInterval(25);
        slider->setTickPosition(QSlider::TicksBelow);
        // The picture is recomputed when a value is set, not while the slider moves.
        slider->setTracking(false);
        box->setRange(group.min, group.max);
        // The box too reports only when Enter is pressed, focus leaves or a step arrow is used,
        // not on each keystroke.
        box->setKeyboardTracking(false);
        const int initial = group.initial;
        slider->setValue(initial);
        box->setValue(initial);
        m_initial.push_back(initial);
        // Each widget mirrors the other: the equality check stops the echo, and the blocker keeps
        // the mirrored set from firing the other lambda, so one user change emits valuesChanged
        // once.
        connect(slider, &QSlider::valueChanged, this, [this, box](int value) {
            if (box->value() == value)
                return;
            const QSignalBlocker quiet(box);
            box->setValue(value);
            Q_EMIT valuesChanged();
        });
        connect(box, &QSpinBox::valueChanged, this, [this, slider](int value) {
            if (slider->value() == value)
                return;
            const QSignalBlocker quiet(slider);
            slider->setValue(value);
            Q_EMIT valuesChanged();
        });
        auto *label = new QLabel(
            QString::fromUtf8(group.label.data(), static_cast<int>(group.label.size())), this);
        label->setWordWrap(true);
        grid->addWidget(label, row, 0, 1, 2);
        grid->addWidget(slider, row + 1, 0);
        grid->addWidget(box, row + 1, 1);
        row += 2;
        m_sliders.push_back(slider);
        m_boxes.push_back(box);
    }
    layout->addLayout(grid);

    // Inserted at 1 and 2, the hint and the brush button sit between the title and the sliders.
    if (id == FunctionId::Clone || id == FunctionId::Paint) {
        const bool clone = id == FunctionId::Clone;
        layout->insertWidget(1,
                             new QLabel(clone ? QStringLiteral("Select size of clone tool")
                                              : QStringLiteral("Select size of paint tool"),
                                        this));
        m_brush = new BrushSizeButton(this);
        layout->insertWidget(2, m_brush);
        auto *group = new QGroupBox(clone ? QStringLiteral("Select relative start position")
                                          : QStringLiteral("Select color to paint"),
                                    this);
        auto *rows = new QVBoxLayout(group);
        auto *hint = new QLabel(clone ? QStringLiteral("Either the first left mouse button click "
                                                       "or any right mouse button click will "
                                                       "set/reset the  relative start position")
                                      : QStringLiteral("Right click in photo to set color or use "
                                                       "button to select color "),
                                group);
        hint->setWordWrap(true);
        rows->addWidget(hint);
        if (clone) {
            auto *reset = new QPushButton(QStringLiteral("Click to reset start position"), group);
            reset->setObjectName(QStringLiteral("resetSource"));
            reset->setAutoDefault(false);
            rows->addWidget(reset);
        } else {
            // Set before the button is made, so paint's Automatic colour is black, while fade and
            // text keep the white default.
            m_colourValue = 0x000000;
            rows->addWidget(colourButton(QStringLiteral("paintColour")));
        }
        layout->addWidget(group);
    }

    // The feather width box is limited to 0..100 and starts from the passed-in options like the
    // two checkboxes.
    if (HasPhotoMaskGroup(id)) {
        auto *group = new QGroupBox(QStringLiteral("Photo Mask"), this);
        auto *rows = new QGridLayout(group);
        auto *update = new QPushButton(QStringLiteral("Update Mask"), group);
        update->setObjectName(QStringLiteral("updateMask"));
        update->setAutoDefault(false);
        connect(update, &QPushButton::clicked, this, &AdjustmentPanel::updateMaskClicked);
        m_showMask = new QCheckBox(QStringLiteral("Show Mask"), group);
        m_showMask->setObjectName(QStringLiteral("showMask"));
        m_showMask->setChecked(mask.show);
        m_feather = new QCheckBox(QStringLiteral("Feathered Edges"), group);
        m_feather->setObjectName(QStringLiteral("feather"));
        m_feather->setChecked(mask.feather);
        m_featherWidth = new QSpinBox(group);
        m_featherWidth->setObjectName(QStringLiteral("featherWidth"));
        m_featherWidth->setRange(0, 100);
        m_featherWidth->setValue(mask.featherWidth);
        m_featherWidth->setKeyboardTracking(false);
        rows->addWidget(update, 0, 0, 1, 2);
        rows->addWidget(m_showMask, 1, 0, 1, 2);
        rows->addWidget(m_feather, 2, 0, 1, 2);
        rows->addWidget(m_featherWidth, 3, 0);
        rows->addWidget(new QLabel(QStringLiteral("Pixels"), group), 3, 1);
        connect(m_showMask, &QCheckBox::toggled, this, &AdjustmentPanel::showMaskChanged);
        connect(m_feather, &QCheckBox::toggled, this, &AdjustmentPanel::valuesChanged);
        connect(m_featherWidth, &QSpinBox::valueChanged, this, &AdjustmentPanel::valuesChanged);
        layout->addWidget(group);
    }

    if (id == FunctionId::Defocus || id == FunctionId::Fade) {
        auto *group = new QGroupBox(QStringLiteral("Select Area Selection Tool"), this);
        auto *rows = new QVBoxLayout(group);
        m_shapes = new QButtonGroup(this);
        // Radio ids equal the shape numbers 0..2, so checkedId() in backgroundChoice is the shape
        // itself; fade starts on round rectangle, defocus on oval.
        const int chosen = id == FunctionId::Fade ? 1 : 0;
        for (const auto &[text, name, shape] :
             {std::tuple{"Oval", "oval", 0}, std::tuple{"Round Rectangle", "round", 1},
              std::tuple{"Square Rectangle", "square", 2}}) {
            auto *button = new QRadioButton(QString::fromUtf8(text), group);
            button->setObjectName(QString::fromUtf8(name));
            button->setChecked(shape == chosen);
            m_shapes->addButton(button, shape);
            rows->addWidget(button);
        }
        // idClicked reports user clicks, not setChecked calls.
        connect(m_shapes, &QButtonGroup::idClicked, this, &AdjustmentPanel::valuesChanged);
        layout->addWidget(group);
        // Defocus gets the soft-edge checkbox, fade an edge colour button that writes the shared
        // m_colourValue.
        if (id == FunctionId::Defocus) {
            m_soft = new QCheckBox(QStringLiteral("Soft edges for area selected"), this);
            m_soft->setObjectName(QStringLiteral("soft"));
            connect(m_soft, &QCheckBox::toggled, this, &AdjustmentPanel::valuesChanged);
            layout->addWidget(m_soft);
        } else {
            layout->addWidget(new QLabel(QStringLiteral("Select edge color"), this));
            layout->addWidget(colourButton(QStringLiteral("edgeColour")));
        }
    }

    if (id == FunctionId::Text) {
        auto *location = new QGroupBox(QStringLiteral("Set Text Location"), this);
        auto *hint =
            new QLabel(QStringLiteral("Use tracking rectangle to locate text on  photo"), location);
        hint->setWordWrap(true);
        (new QVBoxLayout(location))->addWidget(hint);
        layout->addWidget(location);
        auto *font = new QGridLayout;
        const auto combo = [&](const char *label, const char *name, int line) {
            auto *box = new QComboBox(this);
            box->setObjectName(QString::fromUtf8(name));
            font->addWidget(new QLabel(QString::fromUtf8(label), this), line, 0);
            font->addWidget(box, line, 1);
            return box;
        };
        m_fontName = combo("Name:", "fontName", 0);
        // Names that no installed face has may be typed: fontconfig finds the nearest face.
        m_fontName->setEditable(true);
        m_fontName->addItems(QFontDatabase::families());
        m_fontStyle = combo("Style:", "fontStyle", 1);
        for (const char *style : kTextStyles)
            m_fontStyle->addItem(QString::fromUtf8(style));
        m_fontSize = combo("Size:", "fontSize", 2);
        for (int size : kTextSizes)
            m_fontSize->addItem(QString::number(size), size);
        font->addWidget(new QLabel(QStringLiteral("Color:"), this), 3, 0);
        // Made before setTextDefaults runs at the end of this block, which sets its colour through
        // m_colour.
        font->addWidget(colourButton(QStringLiteral("textColour")), 3, 1);
        layout->addLayout(font);
        layout->addWidget(new QLabel(QStringLiteral("Enter text"), this));
        m_text = new QPlainTextEdit(this);
        m_text->setObjectName(QStringLiteral("text"));
        m_text->setTabChangesFocus(true);
        // Stretch factor 1 lets the text box take the spare height.
        layout->addWidget(m_text, 1);
        connect(m_fontName, &QComboBox::currentTextChanged, this, &AdjustmentPanel::valuesChanged);
        connect(m_fontStyle, &QComboBox::currentIndexChanged, this,
                &AdjustmentPanel::valuesChanged);
        connect(m_fontSize, &QComboBox::currentIndexChanged, this, &AdjustmentPanel::valuesChanged);
        connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
            // Capped as typed or pasted, in characters.
            const QString text = m_text->toPlainText();
            // Counted in UTF-32 code points, so a character outside the BMP counts once though it
            // takes two UTF-16 units; longer text is cut to its first kMaxTextCharacters.
            if (text.toStdU32String().size() > kMaxTextCharacters) {
                // Blocked so the shortened text does not re-enter this lambda; the cursor then
                // goes to the end, and valuesChanged still fires once below.
                const QSignalBlocker quiet(m_text);
                m_text->setPlainText(
                    QString::fromStdU32String(text.toStdU32String().substr(0, kMaxTextCharacters)));
                m_text->moveCursor(QTextCursor::End);
            }
            Q_EMIT valuesChanged();
        });
        auto *another = new QPushButton(QStringLiteral("Add another new text box"), this);
        another->setObjectName(QStringLiteral("addTextBox"));
        another->setAutoDefault(false);
        layout->addWidget(another);
        // Quietly sets face, style, size, empty text and white colour, which needs every text
        // control above to exist already.
        setTextDefaults();
    }

    if (id == FunctionId::RedEye) {
        auto *hint = new QLabel(QStringLiteral("Use left mouse button to draw ellipse to cover red "
                                               "eye area.  Move and resize as necessary to cover "
                                               "just the eye."),
                                this);
        hint->setWordWrap(true);
        // Index 1 puts the hint straight under the title.
        layout->insertWidget(1, hint);
        for (const auto &[text, name] : {std::pair{"Process another red eye", "processAnother"},
                                         std::pair{"Undo last operation", "undoLast"}}) {
            auto *b = new QPushButton(QString::fromUtf8(text), this);
            b->setObjectName(QString::fromUtf8(name));
            b->setAutoDefault(false);
            layout->addWidget(b);
        }
    }

    if (id == FunctionId::Crop) {
        m_crop = new CropControls(this);
        layout->addWidget(m_crop);
    }
    if (id == FunctionId::Resize) {
        m_resize = new ResizeControls(this);
        layout->addWidget(m_resize);
    }

    auto *buttons = new QHBoxLayout;
    const auto button = [&](const char *text, const char *name) {
        auto *b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromUtf8(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    connect(button("OK", "ok"), &QPushButton::clicked, this, &AdjustmentPanel::okClicked);
    connect(button("Cancel", "cancel"), &QPushButton::clicked, this,
            &AdjustmentPanel::cancelClicked);
    // Reset goes through reset(), which restores the values before emitting resetClicked.
    connect(button("Reset", "reset"), &QPushButton::clicked, this, &AdjustmentPanel::reset);
    connect(button("Help", "help"), &QPushButton::clicked, this, &AdjustmentPanel::helpClicked);
    layout->addLayout(buttons);
    // The trailing stretch keeps the controls packed at the top.
    layout->addStretch();
}

std::vector<int> AdjustmentPanel::values() const
{
    // Read from the boxes, which the sync lambdas and reset() keep equal to the sliders; empty
    // when the function has no slider groups.
    std::vector<int> values;
    for (const QSpinBox *box : m_boxes)
        values.push_back(box->value());
    return values;
}

MaskOptions AdjustmentPanel::maskOptions() const
{
    // Without the Photo Mask group the struct's defaults come back; m_showMask stands for the
    // whole group since its three controls are made together.
    if (!m_showMask)
        return {};
    return {m_showMask->isChecked(), m_feather->isChecked(), m_featherWidth->value()};
}

BackgroundChoice AdjustmentPanel::backgroundChoice() const
{
    // Null means neither defocus nor fade; soft is false for fade, which has no m_soft, and colour
    // is m_colourValue in both cases.
    if (!m_shapes)
        return {};
    return {m_shapes->checkedId(), m_soft && m_soft->isChecked(), m_colourValue};
}

CColorButton *AdjustmentPanel::colourButton(const QString &name)
{
    // The button's Automatic choice is m_colourValue at this moment; m_colour keeps the latest
    // button, which setColour and setTextDefaults update.
    m_colour = new CColorButton(m_colourValue, this);
    m_colour->setObjectName(name);
    connect(m_colour, &CColorButton::colourChosen, this, [this](std::uint32_t colour) {
        // A pick from the button writes the shared value and is reported like any other change.
        m_colourValue = colour;
        Q_EMIT valuesChanged();
    });
    return m_colour;
}

int AdjustmentPanel::brushSize() const
{
    // 0 in panels without a brush.
    return m_brush ? m_brush->brushSize() : 0;
}

void AdjustmentPanel::setColour(std::uint32_t colour)
{
    // Only the low 24 bits are kept, e.g. 0xFF123456 becomes 0x123456; the button's face changes
    // without colourChosen, so valuesChanged is emitted here instead.
    m_colourValue = colour & 0xFFFFFF;
    if (m_colour)
        m_colour->setColour(m_colourValue);
    Q_EMIT valuesChanged();
}

TextParams AdjustmentPanel::textChoice() const
{
    TextParams text;
    if (!m_text)
        return text;
    const int style = m_fontStyle->currentIndex();
    // Trimmed so spaces typed around a name are dropped.
    text.face = m_fontName->currentText().trimmed().toStdString();
    text.weight = style == 1 || style == 3 ? 700 : 400;
    text.italic = style >= 2;
    // The point size comes from the item's data, not its shown text.
    text.points = m_fontSize->currentData().toInt();
    text.colour = m_colourValue;
    // toStdString gives UTF-8.
    text.text = m_text->toPlainText().toStdString();
    return text;
}

void AdjustmentPanel::clearText()
{
    if (m_text)
        m_text->clear();
}

void AdjustmentPanel::setTextDefaults()
{
    // The blockers keep the defaults from emitting valuesChanged; reset() emits once afterwards,
    // and the constructor needs no signal.
    const QSignalBlocker quietName(m_fontName);
    const QSignalBlocker quietStyle(m_fontStyle);
    const QSignalBlocker quietSize(m_fontSize);
    const QSignalBlocker quietText(m_text);
    m_fontName->setEditText(QString::fromUtf8(kDefaultFace));
    m_fontStyle->setCurrentIndex(0);
    // findData looks up the item whose stored point size is 24.
    m_fontSize->setCurrentIndex(m_fontSize->findData(24));
    m_text->clear();
    m_colourValue = 0xFFFFFF;
    m_colour->setColour(m_colourValue);
}

void AdjustmentPanel::reset()
{
    // m_text exists only in the text panel.
    if (m_text)
        setTextDefaults();
    if (m_crop)
        m_crop->reset();
    if (m_resize)
        m_resize->reset();
    for (std::size_t i = 0; i < m_sliders.size(); ++i) {
        // Both blocked so each pair's restore emits nothing; the two signals below are then sent
        // once each, resetClicked first.
        const QSignalBlocker quietSlider(m_sliders[i]);
        const QSignalBlocker quietBox(m_boxes[i]);
        m_sliders[i]->setValue(m_initial[i]);
        m_boxes[i]->setValue(m_initial[i]);
    }
    Q_EMIT resetClicked();
    Q_EMIT valuesChanged();
}

} // namespace vmk::editor
