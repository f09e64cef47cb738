#pragma once

// "Copy to Clipboard": the size the current photo is copied at, one of five boxes.

#include "acquire/ClipboardCopy.h"

#include <array>

#include <QDialog>

class QRadioButton;

namespace vmk {

class CopySizeDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit CopySizeDialog(QWidget *parent = nullptr);

    // The size checked (the thumbnail at start).
    const CopySize &chosen() const;
    QRadioButton *button(std::size_t index) const { return m_buttons[index]; }

private:
    std::array<QRadioButton *, kCopySizes.size()> m_buttons{};
};

} // namespace vmk
