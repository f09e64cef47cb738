/*
 * A panel of exclusive radio buttons, one for each entry of ResizeSizes plus a last one for a
 * custom size, whose button ids equal their row numbers. Width and height spin boxes and an
 * enlargement check box follow the buttons. box() maps the checked id back to ResizeSizes or to
 * the spin boxes, and the spin boxes are enabled only while the custom button is checked.
 */
#include "editor/qt/ResizeControls.h"

#include "editor/ResizeChoice.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vmk::editor {
namespace {

// The custom button's id: with three fixed sizes, those get ids 0 to 2 and the custom button gets
// 3.
const int kCustom = static_cast<int>(ResizeSizes().size());

} // namespace

ResizeControls::ResizeControls(QWidget *parent)
    : QWidget(parent)
    , m_sizes(new QButtonGroup(this))
    , m_width(new QSpinBox(this))
    , m_height(new QSpinBox(this))
    , m_enlarge(new QCheckBox(QStringLiteral("Allow enlargement of photo"), this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *group = new QGroupBox(QStringLiteral("Select New Size"), this);
    auto *rows = new QGridLayout(group);
    int row = 0;
    // Each button's id, object name and grid row share one counter, which is then advanced, so ids
    // match indices into ResizeSizes.
    const auto addChoice = [&](const QString &text) {
        auto *button = new QRadioButton(text, group);
        button->setObjectName(QStringLiteral("size%1").arg(row));
        m_sizes->addButton(button, row);
        rows->addWidget(button, row++, 0, 1, 2);
    };
    for (const ResizeSize &size : ResizeSizes())
        addChoice(QString::fromUtf8(size.text.data(), static_cast<qsizetype>(size.text.size())));
    addChoice(QStringLiteral("Custom pixel size"));
    // Values outside the ranges cannot be typed.
    for (const auto &[spin, name, label, limit] :
         {std::tuple{m_width, "customWidth", "Width:", kMaxResizeWidth},
          std::tuple{m_height, "customHeight", "Height:", kMaxResizeHeight}}) {
        spin->setObjectName(QString::fromUtf8(name));
        spin->setRange(1, limit);
        rows->addWidget(new QLabel(QString::fromUtf8(label), group), row, 0);
        // The spin boxes take the two rows after the last button, and each label sits to the left
        // of its box.
        rows->addWidget(spin, row++, 1);
    }
    layout->addWidget(group);
    m_enlarge->setObjectName(QStringLiteral("allowEnlargement"));
    layout->addWidget(m_enlarge);
    // The custom size is typed only when chosen.
    connect(m_sizes, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // Only the custom button's toggling enables or disables the spin boxes; toggles of fixed
        // sizes are ignored.
        if (id == kCustom) {
            m_width->setEnabled(checked);
            m_height->setEnabled(checked);
        }
    });
    reset();
}

QSize ResizeControls::box() const
{
    const int chosen = m_sizes->checkedId();
    if (chosen == kCustom)
        return {m_width->value(), m_height->value()};
    // Any other id indexes ResizeSizes directly.
    const ResizeSize &size = ResizeSizes()[static_cast<std::size_t>(chosen)];
    return {size.width, size.height};
}

bool ResizeControls::allowEnlargement() const
{
    return m_enlarge->isChecked();
}

void ResizeControls::reset()
{
    m_sizes->button(0)->setChecked(true);
    m_width->setValue(kCustomResizeWidth);
    m_height->setValue(kCustomResizeHeight);
    // Disabled explicitly because checking button 0 raises no toggle for the custom button when
    // that button was not checked, so the spin boxes would otherwise keep their previous state.
    m_width->setEnabled(false);
    m_height->setEnabled(false);
    m_enlarge->setChecked(false);
}

} // namespace vmk::editor
