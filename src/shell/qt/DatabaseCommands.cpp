/*
 * Carries out the database commands. CreateNewDatabase runs the file dialog and then, when asked,
 * RunNewDatabaseWizard on a separate Catalogue over the created file. That catalogue is closed
 * before the path is handed back for opening. ShowDatabaseProperties assembles the page tree over
 * the already open catalogue, with the Columns page shown first.
 */
#include "shell/qt/DatabaseCommands.h"

#include "catalogue/Catalogue.h"
#include "platform/UserPrompt.h"
#include "shell/NewDatabaseFile.h"
#include "shell/qt/NewDatabaseCreate.h"
#include "shell/qt/NewDatabaseWizard.h"
#include "shell/qt/OptionPages.h"
#include "shell/qt/PageTreeDialog.h"
#include "store/BlockFile.h"

namespace vmk {

bool RunNewDatabaseWizard(QWidget *owner, const CreatedFile &file, SettingsStore &settings,
                          UserPrompt &prompt)
{
    BlockFile newFile(prompt);
    // This is a catalogue of its own over the new file, built with SettingsMirror::Off, so the
    // open document's catalogue is not involved.
    Catalogue catalogue(newFile, settings, SettingsMirror::Off);
    if (!catalogue.open(file.path)) {
        // A file that cannot be opened is reported and then removed, so nothing half-made is left
        // behind.
        prompt.tell(std::string(kNewDatabaseUnopenable), PromptIcon::Warning);
        RemoveCreatedFile(file);
        return false;
    }
    bool finished = false;
    {
        // The wizard has its own scope, so it is destroyed before the catalogue it edited is
        // closed.
        NewDatabaseWizard wizard(catalogue, prompt, owner);
        finished = wizard.exec() == QDialog::Accepted;
    }
    catalogue.close(); // before the file is opened as the document, or removed
    // A cancelled wizard removes the file, so a partly shaped database never reaches the open.
    if (!finished)
        RemoveCreatedFile(file);
    return finished;
}

std::optional<std::string> CreateNewDatabase(QWidget *owner, SettingsStore &settings,
                                             UserPrompt &prompt, const std::string &directory)
{
    CreatedFile file;
    bool useWizard = true;
    {
        // The dialog is scoped so that it is gone before the wizard starts; only the created file
        // and the wizard choice are kept.
        NewDatabaseCreate dialog(settings, prompt, QString::fromStdString(directory), owner);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        file = dialog.created();
        useWizard = dialog.useWizard();
    }
    // When the wizard box is cleared, the new file goes straight to the open.
    if (useWizard && !RunNewDatabaseWizard(owner, file, settings, prompt))
        return std::nullopt;
    return file.path;
}

void ShowDatabaseProperties(QWidget *owner, Catalogue &catalogue, UserPrompt &prompt,
                            ColumnsPage::Hooks columnHooks, std::function<void()> previewChanged)
{
    PageTreeDialog dialog(prompt, owner);
    dialog.setObjectName(QStringLiteral("DatabaseProperties"));
    const QString group = QStringLiteral("Database Properties");
    auto *columns = new ColumnsPage(catalogue, prompt, std::move(columnHooks));
    dialog.addGroup(group);
    dialog.addPage(columns, QStringLiteral("Columns"), group);
    dialog.addPage(new OptionalViewsDlg(catalogue, prompt), QStringLiteral("Optional Views"),
                   group);
    dialog.addPage(new JpegQualityDlg(catalogue, prompt), QStringLiteral("JPEG Quality For Photos"),
                   group);
    dialog.addPage(new ResizingDlg(catalogue, prompt, std::move(previewChanged)),
                   QStringLiteral("Photo Resizing"), group);
    dialog.addPage(new ImportDateDlg(catalogue, prompt),
                   QStringLiteral("Default Date/Time on Import"), group);
    dialog.setTitle(QStringLiteral("VMK Database Properties"));
    dialog.setHelpId(32857);
    // Each page is validated when the user switches away from it.
    dialog.setValidateOnSwitch(true);
    dialog.setFirstPage(columns);
    dialog.resize(760, 500);
    dialog.exec();
}

} // namespace vmk
