/*
 * Builds the check-box group for choosing which columns to display. setColumns replaces the column
 * boxes and checks those the given choice names, filling six rows down and then moving across, and
 * choice reads them back into codes in box order. The file-name box is made once in the
 * constructor and placed below the grid, so it outlives every setColumns call.
 */
#include "shell/qt/ColumnGrid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QVBoxLayout>

namespace vmk {
namespace {

// Box i goes to row i % 6 and column i / 6: box 7 lands in row 1 of the second column.
constexpr int kRowsPerColumn = 6;

} // namespace

ColumnGrid::ColumnGrid(QWidget *parent)
    : QGroupBox(QStringLiteral("Select column information to display"), parent)
    , m_grid(new QGridLayout)
    , m_fileName(new QCheckBox(QStringLiteral("File Name"), this))
{
    setObjectName(QStringLiteral("ColumnGrid"));
    m_fileName->setObjectName(QStringLiteral("FileNameBox"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_grid);
    layout->addSpacing(6);
    layout->addWidget(m_fileName);
    // The three grid columns share extra width equally.
    for (int column = 0; column < 3; ++column)
        m_grid->setColumnStretch(column, 1);
}

void ColumnGrid::setColumns(const std::vector<ColumnBox> &boxes, const ColumnChoice &choice)
{
    // The previous boxes are deleted before the new ones are made, so none from an earlier call
    // stays in the grid.
    for (QCheckBox *check : m_checks)
        delete check;
    m_checks.clear();
    // Boxes past kMaxColumnBoxes are dropped. m_boxes and m_checks then have the same length,
    // which choice relies on to pair each check with its code.
    m_boxes.assign(boxes.begin(),
                   boxes.begin()
                       + static_cast<std::ptrdiff_t>(std::min(boxes.size(), kMaxColumnBoxes)));
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        auto *check = new QCheckBox(QString::fromStdString(m_boxes[i].text), this);
        check->setObjectName(QStringLiteral("ColumnBox%1").arg(i));
        check->setChecked(choice.chosen(m_boxes[i].code));
        const int index = static_cast<int>(i);
        m_grid->addWidget(check, index % kRowsPerColumn, index / kRowsPerColumn);
        m_checks.push_back(check);
    }
    m_fileName->setChecked(choice.fileName);
}

ColumnChoice ColumnGrid::choice() const
{
    ColumnChoice choice;
    for (std::size_t i = 0; i < m_checks.size(); ++i) {
        if (m_checks[i]->isChecked())
            choice.codes.push_back(m_boxes[i].code);
    }
    choice.fileName = m_fileName->isChecked();
    return choice;
}

std::vector<QCheckBox *> ColumnGrid::checkBoxes() const
{
    std::vector<QCheckBox *> all = m_checks;
    all.push_back(m_fileName);
    return all;
}

} // namespace vmk
