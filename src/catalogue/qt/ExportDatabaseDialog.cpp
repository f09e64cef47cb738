/*
 * Builds the export's save dialog on top of QFileDialog. The constructor sets up a Qt-drawn save
 * dialog filtered to .vmk files, adds a group box with five check boxes as the dialog's last grid
 * row, and checks the first four. choices() reads the boxes back and setChoices() writes them,
 * both index for index with m_boxes and kBoxTexts, so the three must keep the same order and
 * count.
 */
#include "catalogue/qt/ExportDatabaseDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace vmk {
namespace {

// The check box labels in m_boxes order; the constructor indexes this array up to m_boxes' size,
// so it must hold five entries.
constexpr const char *kBoxTexts[] = {
    "Full Screen Photo",
    "Modified original photo or the original photo if not modified",
    "Original Photo (may not reflect modifications depending on options)",
    "Sound File",
    "Export Print Layouts",
};

} // namespace

ExportDatabaseDialog::ExportDatabaseDialog(QWidget *parent, const QString &directory)
    : QFileDialog(parent,
                  QString::fromUtf8(kExportDialogTitle.data(),
                                    static_cast<qsizetype>(kExportDialogTitle.size())),
                  directory, QStringLiteral("VMK V4 Databases (*.vmk)"))
{
    setObjectName(QStringLiteral("ExportDatabaseDialog"));
    // The system's own dialog cannot take the check boxes.
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::DontConfirmOverwrite);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // A typed name without a suffix gets ".vmk" added, so "backup" is saved as "backup.vmk".
    setDefaultSuffix(QStringLiteral("vmk"));

    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("ExportChoices"));
    auto *column = new QVBoxLayout(group);
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        m_boxes[i] = new QCheckBox(QString::fromUtf8(kBoxTexts[i]), group);
        // Gives each box a distinct object name from its index, ExportChoice0 to ExportChoice4.
        m_boxes[i]->setObjectName(QStringLiteral("ExportChoice%1").arg(i));
        column->addWidget(m_boxes[i]);
    }
    // The default checks every box but print layouts; it must come after the loop, since
    // setChoices dereferences every entry of m_boxes.
    setChoices(CopyChoices{true, true, true, true, false});
    // The dialog drawn by Qt lays itself out in a grid: the boxes become its last row.
    if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addWidget(group, grid->rowCount(), 0, 1, grid->columnCount());
}

CopyChoices ExportDatabaseDialog::choices() const
{
    // Field order of CopyChoices: full screen, high resolution, original, sound, layouts, the same
    // order setChoices reads.
    return {m_boxes[0]->isChecked(), m_boxes[1]->isChecked(), m_boxes[2]->isChecked(),
            m_boxes[3]->isChecked(), m_boxes[4]->isChecked()};
}

void ExportDatabaseDialog::setChoices(const CopyChoices &choices)
{
    const bool values[] = {choices.fullScreen, choices.highRes, choices.original, choices.sound,
                           choices.layouts};
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setChecked(values[i]);
}

} // namespace vmk
