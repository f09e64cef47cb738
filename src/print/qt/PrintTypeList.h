#pragma once

// The owner-drawn list of print types: group titles in bold and underlined, which cannot be
// chosen; entries in two lines, the first dark blue and the second black; the chosen entry on
// a grey background.

#include <QListWidget>

namespace vmk {

class PrintTypeList final : public QListWidget
{
    Q_OBJECT

public:
    explicit PrintTypeList(QWidget *parent = nullptr);

    // The chosen entry's index in PrintTypes().
    int chosenType() const { return currentRow(); }
    void chooseType(int index);
};

} // namespace vmk
