#pragma once

// "Print Photo Dialog" of the editor: the picture as it stands, the only photo, as prints of the
// chosen type, used 1..50 times, with cutting lines (on at first). The preview shows the first
// page. OK asks before more than 20 pages, then prints every page with the wait cursor and no
// progress window; a page that fails ends the run and says why.

#include "print/qt/PhotoPrintDocument.h"

#include <string>

#include <QDialog>

class QCheckBox;
class QPrinter;
class QSpinBox;

namespace vmk {
class CIDImage;
class PrintPreview;
class PrintTypeList;
class UserPrompt;
} // namespace vmk

namespace vmk::editor {

class PrintDialog final : public QDialog
{
    Q_OBJECT

public:
    // name: written under contact prints with the file name. All outlive the dialog.
    PrintDialog(const CIDImage &picture, const std::string &name, QPrinter &printer,
                UserPrompt &prompt, QWidget *parent = nullptr);

    const PhotoPrintDocument &document() const { return m_document; }
    void accept() override;

    // For tests and the screenshots.
    PrintTypeList *types() const { return m_types; }
    QSpinBox *copies() const { return m_copies; }
    QCheckBox *cutLines() const { return m_cutLines; }
    PrintPreview *preview() const { return m_preview; }

private:
    void relayOut();
    // The picture once for each box of a page.
    std::vector<const CIDImage *> pictures() const;

    const CIDImage &m_picture;
    std::vector<PhotoPrintEntry> m_entries;
    QPrinter &m_printer;
    UserPrompt &m_prompt;
    PhotoPrintDocument m_document;

    PrintTypeList *m_types = nullptr;
    QCheckBox *m_cutLines = nullptr;
    QSpinBox *m_copies = nullptr;
    PrintPreview *m_preview = nullptr;
};

} // namespace vmk::editor
