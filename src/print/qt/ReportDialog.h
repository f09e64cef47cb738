#pragma once

// "Print Report Dialog": the report's titles, fonts, columns, side, photo size, the captions'
// columns and separator, the page setup and a live preview of any page. Its settings are read
// from the catalogue when it opens and written on OK, which confirms the page count and prints.

#include "print/qt/PrintDialogs.h"
#include "print/qt/ReportPrint.h"

#include <map>
#include <memory>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace vmk {

class ColumnGrid;
class PrintPreview;

class ReportDialog final : public QDialog
{
    Q_OBJECT

public:
    ReportDialog(const PrintContext &context, QWidget *parent = nullptr);
    ~ReportDialog() override;

    // The settings as the controls have them.
    ReportSettings settings() const;
    int pageCount() const { return m_document.pageCount(); }
    // OK: stores the settings, asks to confirm the page count, prints.
    void accept() override;

    // For tests and the screenshots.
    QSpinBox *previewPage() const { return m_previewPage; }
    PrintPreview *preview() const { return m_preview; }
    QComboBox *photoSize() const { return m_size; }
    QRadioButton *twoColumns() const { return m_twoColumns; }
    QCheckBox *allPhotos() const { return m_all; }
    ColumnGrid *columnGrid() const { return m_columns; }

private:
    QWidget *buildControls();
    void chooseFont(FontDescription &font, const QString &title);
    void pageSetup();
    void columnsChosen();
    void sizeChosen();
    void allChosen();
    void relayOut();
    void showPreviewPage();
    std::vector<DirectoryInfo *> photos() const;

    PrintContext m_context;
    ReportSettings m_stored; // fonts and page setup, which have no control of their own
    std::vector<ColumnBox> m_boxes;
    ReportDocument m_document;
    std::vector<ReportEntry> m_entries;
    std::map<const DirectoryInfo *, std::unique_ptr<CIDImage>> m_thumbnails;

    QLineEdit *m_primary = nullptr;
    QLineEdit *m_secondary = nullptr;
    QRadioButton *m_singleColumn = nullptr;
    QRadioButton *m_twoColumns = nullptr;
    QRadioButton *m_left = nullptr;
    QRadioButton *m_right = nullptr;
    QCheckBox *m_all = nullptr;
    QSpinBox *m_startPage = nullptr;
    QComboBox *m_size = nullptr;
    ColumnGrid *m_columns = nullptr;
    QCheckBox *m_columnNames = nullptr;
    QComboBox *m_separator = nullptr;
    QSpinBox *m_previewPage = nullptr;
    QLabel *m_pages = nullptr;
    PrintPreview *m_preview = nullptr;
};

} // namespace vmk
