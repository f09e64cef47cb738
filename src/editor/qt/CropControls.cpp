/*
 * Builds the crop panel's group box: a wrapped hint, a label and a combo box filled from
 * AspectChoices in table order, so a combo row is the same index into AspectChoices. A row the
 * user picks is passed on as aspectChosen. reset puts the combo back to row 0 without emitting
 * anything.
 */
#include "editor/qt/CropControls.h"

#include "editor/CropFrame.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vmk::editor {

CropControls::CropControls(QWidget *parent)
    : QWidget(parent)
    , m_aspect(new QComboBox(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *group = new QGroupBox(QStringLiteral("Crop Control"), this);
    auto *rows = new QVBoxLayout(group);
    auto *hint = new QLabel(QStringLiteral("Move the resize handles in the photo viewer to cover "
                                           "the area you wish to keep"),
                            group);
    hint->setWordWrap(true);
    rows->addWidget(hint);
    rows->addWidget(new QLabel(QStringLiteral("Select Aspect Ratio:"), group));
    m_aspect->setObjectName(QStringLiteral("aspectRatio"));
    // Rows are added in AspectChoices order, with no sorting or filtering, so row 0 is always the
    // first choice.
    for (const AspectChoice &choice : AspectChoices())
        m_aspect->addItem(
            QString::fromUtf8(choice.text.data(), static_cast<qsizetype>(choice.text.size())));
    rows->addWidget(m_aspect);
    layout->addWidget(group);
    // QComboBox::activated fires only on a user's choice and not on setCurrentIndex, so changes
    // made in code never reach aspectChosen.
    connect(m_aspect, &QComboBox::activated, this, &CropControls::aspectChosen);
}

int CropControls::aspect() const
{
    return m_aspect->currentIndex();
}

void CropControls::reset()
{
    // The blocker lasts to the end of the function, so currentIndexChanged is also held back for
    // any other listener.
    const QSignalBlocker quiet(m_aspect);
    m_aspect->setCurrentIndex(0);
}

} // namespace vmk::editor
