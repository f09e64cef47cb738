#include "editor/qt/AdjustmentPanel.h"

#include "editor/ApplyOperation.h"
#include "editor/FunctionPanels.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vmk::editor {

AdjustmentPanel::AdjustmentPanel(FunctionId id, const MaskOptions &mask, QWidget *parent)
    : QWidget(parent)
    , m_function(id)
{
    setObjectName(QStringLiteral("panel"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QString::fromUtf8(FunctionName(id)), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);

    auto *grid = new QGridLayout;
    int row = 0;
    for (const SliderGroup &group : PanelSliders(id)) {
        const int index = static_cast<int>(m_sliders.size());
        auto *slider = new QSlider(Qt::Horizontal, this);
        auto *box = new QSpinBox(this);
        slider->setObjectName(QStringLiteral("slider%1").arg(index));
        box->setObjectName(QStringLiteral("value%1").arg(index));
        slider->setRange(group.min, group.max);
        slider->setPageStep(5);
        slider->setTickInterval(25);
        slider->setTickPosition(QSlider::TicksBelow);
        // The picture is recomputed when a value is set, not while the slider moves.
        slider->setTracking(false);
        box->setRange(group.min, group.max);
        box->setKeyboardTracking(false);
        const int initial = group.initial;
        slider->setValue(initial);
        box->setValue(initial);
        m_initial.push_back(initial);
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

    if (NeedsMask(id)) {
        auto *group = new QGroupBox(QStringLiteral("Photo Mask"), this);
        auto *rows = new QGridLayout(group);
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
        rows->addWidget(m_showMask, 0, 0, 1, 2);
        rows->addWidget(m_feather, 1, 0, 1, 2);
        rows->addWidget(m_featherWidth, 2, 0);
        rows->addWidget(new QLabel(QStringLiteral("Pixels"), group), 2, 1);
        connect(m_showMask, &QCheckBox::toggled, this, &AdjustmentPanel::showMaskChanged);
        connect(m_feather, &QCheckBox::toggled, this, &AdjustmentPanel::valuesChanged);
        connect(m_featherWidth, &QSpinBox::valueChanged, this, &AdjustmentPanel::valuesChanged);
        layout->addWidget(group);
    }

    if (id == FunctionId::Defocus || id == FunctionId::Fade) {
        auto *group = new QGroupBox(QStringLiteral("Select Area Selection Tool"), this);
        auto *rows = new QVBoxLayout(group);
        m_shapes = new QButtonGroup(this);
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
        connect(m_shapes, &QButtonGroup::idClicked, this, &AdjustmentPanel::valuesChanged);
        layout->addWidget(group);
        if (id == FunctionId::Defocus) {
            m_soft = new QCheckBox(QStringLiteral("Soft edges for area selected"), this);
            m_soft->setObjectName(QStringLiteral("soft"));
            connect(m_soft, &QCheckBox::toggled, this, &AdjustmentPanel::valuesChanged);
            layout->addWidget(m_soft);
        } else {
            m_colour = new QPushButton(QStringLiteral("Select edge color"), this);
            m_colour->setObjectName(QStringLiteral("edgeColour"));
            m_colour->setAutoDefault(false);
            connect(m_colour, &QPushButton::clicked, this, [this] {
                const QColor chosenColour =
                    QColorDialog::getColor(QColor::fromRgb(m_colourValue), this);
                if (!chosenColour.isValid())
                    return;
                m_colourValue = chosenColour.rgb() & 0xFFFFFF;
                Q_EMIT valuesChanged();
            });
            layout->addWidget(m_colour);
        }
    }

    if (id == FunctionId::RedEye) {
        auto *hint = new QLabel(QStringLiteral("Use left mouse button to draw ellipse to cover red "
                                               "eye area.  Move and resize as necessary to cover "
                                               "just the eye."),
                                this);
        hint->setWordWrap(true);
        layout->insertWidget(1, hint);
        for (const auto &[text, name] : {std::pair{"Process another red eye", "processAnother"},
                                         std::pair{"Undo last operation", "undoLast"}}) {
            auto *b = new QPushButton(QString::fromUtf8(text), this);
            b->setObjectName(QString::fromUtf8(name));
            b->setAutoDefault(false);
            layout->addWidget(b);
        }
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
    connect(button("Reset", "reset"), &QPushButton::clicked, this, &AdjustmentPanel::reset);
    layout->addLayout(buttons);
    layout->addStretch();
}

std::vector<int> AdjustmentPanel::values() const
{
    std::vector<int> values;
    for (const QSpinBox *box : m_boxes)
        values.push_back(box->value());
    return values;
}

MaskOptions AdjustmentPanel::maskOptions() const
{
    if (!m_showMask)
        return {};
    return {m_showMask->isChecked(), m_feather->isChecked(), m_featherWidth->value()};
}

BackgroundChoice AdjustmentPanel::backgroundChoice() const
{
    if (!m_shapes)
        return {};
    return {m_shapes->checkedId(), m_soft && m_soft->isChecked(), m_colourValue};
}

void AdjustmentPanel::reset()
{
    for (std::size_t i = 0; i < m_sliders.size(); ++i) {
        const QSignalBlocker quietSlider(m_sliders[i]);
        const QSignalBlocker quietBox(m_boxes[i]);
        m_sliders[i]->setValue(m_initial[i]);
        m_boxes[i]->setValue(m_initial[i]);
    }
    Q_EMIT valuesChanged();
}

} // namespace vmk::editor
