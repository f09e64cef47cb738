#pragma once

// "HTML Generator": the style page (template, rows per page, sample picture), the information page
// (titles, columns, indexes) and the output page (folder, prefix, banner). Next stores a page's
// choices in the catalogue's options once they pass its checks; Finish asks its questions, stores
// the last page, runs the publishing in the progress window "Generate HTML" and, when the run
// succeeds, opens the start page. A failed or cancelled run keeps the wizard on its last page.

#include "publish/WebWizard.h"

#include <filesystem>
#include <functional>
#include <vector>

#include <QWizard>
#include <QWizardPage>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;

namespace vmk {

class CatalogueSession;
class DirectoryInfo;
class FolderBrowser;
class Progress;
class UrlOpener;
class UserPrompt;

inline constexpr std::string_view kGenerateHtmlTitle = "Generate HTML";

struct HtmlGeneratorContext
{
    CatalogueSession &session;
    UserPrompt &prompt;
    UrlOpener &opener;
    std::filesystem::path templateFolder;
    // The photos the list shows, in its order.
    std::function<std::vector<DirectoryInfo *>()> shownPhotos;
    // Runs the work in the progress window titled "VMK " + title and returns its result.
    std::function<bool(const std::string &title, const std::function<bool(Progress &)> &work)>
        runWithProgress;
};

class HtmlStylePage final : public QWizardPage
{
    Q_OBJECT

public:
    HtmlStylePage(HtmlGeneratorContext &context);
    void initializePage() override;
    bool validatePage() override;

    QListWidget *templates() const { return m_templates; }
    QSpinBox *rowsPerPage() const { return m_rows; }
    QLabel *sample() const { return m_sample; }
    std::string templateName() const;

private:
    void showSample();

    HtmlGeneratorContext &m_context;
    QListWidget *m_templates = nullptr;
    QSpinBox *m_rows = nullptr;
    QLabel *m_sample = nullptr;
};

class HtmlInfoPage final : public QWizardPage
{
    Q_OBJECT

public:
    HtmlInfoPage(HtmlGeneratorContext &context, const HtmlStylePage &style);
    void initializePage() override;
    bool validatePage() override;

    QLineEdit *primaryTitle() const { return m_texts[0]; }
    QComboBox *separator() const { return m_separator; }
    const std::vector<QCheckBox *> &columnBoxes() const { return m_columnBoxes; }
    const std::vector<QCheckBox *> &indexBoxes() const { return m_indexBoxes; }
    QCheckBox *fileName() const { return m_fileName; }

private:
    HtmlGeneratorContext &m_context;
    const HtmlStylePage &m_style;
    publish::InfoPage m_page;
    QLineEdit *m_texts[4] = {};
    QComboBox *m_separator = nullptr;
    QCheckBox *m_columnNames = nullptr;
    QCheckBox *m_minimalIndex = nullptr;
    QCheckBox *m_fileName = nullptr;
    QWidget *m_columnGroup = nullptr;
    QWidget *m_indexGroup = nullptr;
    std::vector<QCheckBox *> m_columnBoxes;
    std::vector<QCheckBox *> m_indexBoxes;
};

class HtmlOutputPage final : public QWizardPage
{
    Q_OBJECT

public:
    HtmlOutputPage(HtmlGeneratorContext &context, const HtmlStylePage &style);
    void initializePage() override;
    // Finish.
    bool validatePage() override;

    FolderBrowser *folder() const { return m_folder; }
    QLineEdit *prefix() const { return m_prefix; }
    QLineEdit *banner() const { return m_banner; }
    QCheckBox *startBrowser() const { return m_startBrowser; }

private:
    HtmlGeneratorContext &m_context;
    const HtmlStylePage &m_style;
    FolderBrowser *m_folder = nullptr;
    QLineEdit *m_prefix = nullptr;
    QLineEdit *m_banner = nullptr;
    QCheckBox *m_startBrowser = nullptr;
};

class HtmlGeneratorWizard final : public QWizard
{
    Q_OBJECT

public:
    HtmlGeneratorWizard(HtmlGeneratorContext context, QWidget *parent = nullptr);

    HtmlStylePage *stylePage() const { return m_style; }
    HtmlInfoPage *infoPage() const { return m_info; }
    HtmlOutputPage *outputPage() const { return m_output; }

private:
    HtmlGeneratorContext m_context;
    HtmlStylePage *m_style = nullptr;
    HtmlInfoPage *m_info = nullptr;
    HtmlOutputPage *m_output = nullptr;
};

} // namespace vmk
