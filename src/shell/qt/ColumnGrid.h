#pragma once

// The column check boxes of the preview pane, the slide show and the report: at most 18 boxes in
// three columns of six inside "Select column information to display", then "File Name". The
// boxes and their codes come from ColumnBoxes (shell/OptionsPages.h).

#include "shell/OptionsPages.h"

#include <vector>

#include <QGroupBox>

class QCheckBox;
class QGridLayout;

namespace vmk {

class ColumnGrid : public QGroupBox
{
    Q_OBJECT

public:
    explicit ColumnGrid(QWidget *parent = nullptr);

    // Makes the boxes afresh and checks the chosen ones.
    void setColumns(const std::vector<ColumnBox> &boxes, const ColumnChoice &choice);
    // The checked boxes' codes in box order and the file-name box.
    ColumnChoice choice() const;
    // For tests: the column boxes in order, then the file-name box.
    std::vector<QCheckBox *> checkBoxes() const;

private:
    QGridLayout *m_grid;
    std::vector<ColumnBox> m_boxes;
    std::vector<QCheckBox *> m_checks;
    QCheckBox *m_fileName;
};

} // namespace vmk
