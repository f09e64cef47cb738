#pragma once

// The save dialog of "Export Database...": the file dialog with the export's five check boxes
// under it. The file dialog's own overwrite question is off; the export asks its own.

#include "catalogue/exchange/CopyRecord.h"

#include <QFileDialog>

class QCheckBox;

namespace vmk {

inline constexpr std::string_view kExportDialogTitle = "Enter Name for the VMK Export Database";

class ExportDatabaseDialog : public QFileDialog
{
    Q_OBJECT

public:
    ExportDatabaseDialog(QWidget *parent, const QString &directory);

    CopyChoices choices() const;
    void setChoices(const CopyChoices &choices);
    // The check boxes in their order: full screen, high resolution, original, sound, layouts.
    QCheckBox *checkBox(int index) const { return m_boxes[static_cast<std::size_t>(index)]; }

private:
    std::array<QCheckBox *, 5> m_boxes{};
};

} // namespace vmk
