#pragma once

// "Print Photo Dialog": the selected photos as prints of the chosen type, each used as many
// times as asked, with cutting lines when asked, a live preview of any page, and OK to print.
// Its choices last as long as the dialog.

#include "print/qt/PhotoPrint.h"
#include "print/qt/PrintDialogs.h"

#include <map>
#include <memory>
#include <utility>

#include <QDialog>

class QCheckBox;
class QLabel;
class QSpinBox;

namespace vmk {

class PrintPreview;
class PrintTypeList;

class PhotoPrintDialog final : public QDialog
{
    Q_OBJECT

public:
    PhotoPrintDialog(const PrintContext &context, QWidget *parent = nullptr);
    ~PhotoPrintDialog() override;

    PhotoPrintChoice choice() const;
    int pageCount() const { return m_document.pageCount(); }
    const PhotoPrintDocument &document() const { return m_document; }
    // OK: asks before more than 20 pages, then prints; with no room for a print, nothing.
    void accept() override;

    // For tests and the screenshots.
    PrintTypeList *types() const { return m_types; }
    QSpinBox *copies() const { return m_copies; }
    QCheckBox *cutLines() const { return m_cutLines; }
    QSpinBox *previewPage() const { return m_previewPage; }
    PrintPreview *preview() const { return m_preview; }

private:
    void relayOut();
    void showPreviewPage();
    const CIDImage *previewPicture(DirectoryInfo *photo, bool large);

    PrintContext m_context;
    std::vector<PhotoPrintEntry> m_entries;
    PhotoPrintDocument m_document;
    std::map<std::pair<const DirectoryInfo *, bool>, std::unique_ptr<CIDImage>> m_pictures;

    PrintTypeList *m_types = nullptr;
    QCheckBox *m_cutLines = nullptr;
    QSpinBox *m_copies = nullptr;
    QSpinBox *m_previewPage = nullptr;
    QLabel *m_pages = nullptr;
    PrintPreview *m_preview = nullptr;
};

} // namespace vmk
