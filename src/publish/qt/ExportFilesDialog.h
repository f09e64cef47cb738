#pragma once

// "Export Files": the target folder, the size of the exported pictures and what goes with them.
// OK checks the size and asks before a file-system root; the caller stores the settings and runs
// the export.

#include "publish/FileExport.h"

#include <array>

#include <QDialog>

class QCheckBox;
class QRadioButton;
class QSpinBox;

namespace vmk {

class FolderBrowser;
class UserPrompt;

inline constexpr std::string_view kExportFilesTitle = "Export Files";

class ExportFilesDialog : public QDialog
{
    Q_OBJECT

public:
    ExportFilesDialog(UserPrompt &prompt, const publish::ExportSettings &settings,
                      const QString &startFolder, QWidget *parent = nullptr);

    publish::ExportSettings settings() const;
    // The chosen folder once accepted.
    QString folder() const;

    FolderBrowser *browser() const { return m_browser; }
    QRadioButton *sizeButton(int choice) const { return m_sizes[static_cast<std::size_t>(choice)]; }
    QSpinBox *widthBox() const { return m_width; }
    QSpinBox *heightBox() const { return m_height; }
    // Use original, enlarge, sound files, ini, XML.
    QRadioButton *originalButton() const { return m_original; }
    QCheckBox *checkBox(int index) const { return m_boxes[static_cast<std::size_t>(index)]; }

    void accept() override;

private:
    UserPrompt &m_prompt;
    FolderBrowser *m_browser = nullptr;
    std::array<QRadioButton *, 7> m_sizes{};
    QSpinBox *m_width = nullptr;
    QSpinBox *m_height = nullptr;
    QRadioButton *m_edited = nullptr;
    QRadioButton *m_original = nullptr;
    std::array<QCheckBox *, 4> m_boxes{};
};

// Whether a folder needs the root question, and its answer: true to go on.
bool ConfirmExportFolder(UserPrompt &prompt, const QString &folder);

} // namespace vmk
