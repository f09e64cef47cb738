/*
 * Offers the sizes listed in kCopySizes as one radio button each, labelled from the entry's label,
 * and reports which is checked. Button i always stands for kCopySizes[i], so chosen() maps the
 * checked button back to its entry by index.
 */
#include "acquire/qt/CopySizeDialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vmk {

CopySizeDialog::CopySizeDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Copy to Clipboard"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Select best fit size of photo\n to copy to clipboard:"), this));
    auto *group = new QGroupBox(QStringLiteral("Sizes:"), this);
    auto *sizes = new QVBoxLayout(group);
    // The index ties each button to its entry, and m_buttons is sized by kCopySizes.size(), so
    // every slot is filled here.
    for (std::size_t i = 0; i < kCopySizes.size(); ++i) {
        const std::string_view label = kCopySizes[i].label;
        // Labels are read as Latin-1 text.
        m_buttons[i] = new QRadioButton(
            QString::fromLatin1(label.data(), static_cast<qsizetype>(label.size())), group);
        sizes->addWidget(m_buttons[i]);
    }
    // Starting with the first entry checked means one button is always checked, since radio
    // buttons in the same group box exclude each other.
    m_buttons[0]->setChecked(true);
    layout->addWidget(group);
    auto *buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

const CopySize &CopySizeDialog::chosen() const
{
    for (std::size_t i = 0; i < kCopySizes.size(); ++i) {
        if (m_buttons[i]->isChecked())
            return kCopySizes[i];
    }
    // Reached only if no button is checked; the first entry is the fallback.
    return kCopySizes[0];
}

} // namespace vmk
