/*
 * Connects the version-3 conversion to the Qt window. The menu command asks for both the old and
 * the new file, while the offer, used when such a file is opened, asks only for the new name. Both
 * call convert, which runs ConvertVersion3 under a wait cursor and reports each photo in the
 * status bar. ConversionHooks can replace either dialog.
 */
#include "catalogue/qt/ConversionCommand.h"

#include "catalogue/exchange/VersionThreeConversion.h"
#include "platform/CommandHost.h"
#include "platform/CommandIds.h"
#include "platform/Progress.h"
#include "platform/UserPrompt.h"
#include "shell/CatalogueSession.h"

#include <QApplication>
#include <QFileDialog>

namespace vmk {
namespace {

const QString kVmkFilter = QStringLiteral("VMK V4 Databases (*.vmk)");

// The conversion's progress: each photo's line in the status bar; it has no Cancel.
class StatusProgress final : public Progress
{
public:
    explicit StatusProgress(CommandHost &host)
        : m_host(host)
    { }
    // Handles pending events except user input, so the status text repaints during the conversion
    // while clicks and keys wait.
    void report(const std::string &text) override
    {
        m_host.showStatusText(text);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // The conversion has no Cancel, so this is always false.
    bool cancelled() override { return false; }

private:
    CommandHost &m_host;
};

// A save dialog with the default suffix "vmk". Cancel or an empty selection gives nullopt.
std::optional<std::string> AskNew(QWidget *owner, const std::string &title,
                                  const std::string &folder)
{
    QFileDialog dialog(owner, QString::fromStdString(title), QString::fromStdString(folder),
                       kVmkFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("vmk"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

} // namespace

ConversionCommand::ConversionCommand(QWidget *owner, CommandHost &host, SettingsStore &settings,
                                     UserPrompt &prompt, ConversionHooks hooks)
    : m_owner(owner)
    , m_host(host)
    , m_settings(settings)
    , m_prompt(prompt)
    , m_hooks(std::move(hooks))
{ }

// Cancelling either dialog ends quietly. The success message appears only when convert returns
// true, since ConvertVersion3 has already shown any failure.
void ConversionCommand::run(const std::string &folder)
{
    std::optional<std::string> oldPath;
    if (m_hooks.chooseOld) {
        oldPath = m_hooks.chooseOld();
    } else {
        const QString chosen = QFileDialog::getOpenFileName(
            m_owner, QStringLiteral("Select Version 3 Database to Convert"),
            QString::fromStdString(folder), QStringLiteral("Photo Databases (*.PDB *.pdb)"));
        if (!chosen.isEmpty())
            oldPath = chosen.toStdString();
    }
    if (!oldPath)
        return;
    const std::string title = "Select new Converted Database Name";
    const std::optional<std::string> newPath =
        m_hooks.chooseNew ? m_hooks.chooseNew(title) : AskNew(m_owner, title, folder);
    if (newPath && convert(*oldPath, *newPath))
        m_prompt.tell("Database converted successfully.");
}

// Returns the new path only after a successful conversion, so the caller can open it; the dialog
// starts with no folder.
std::optional<std::string> ConversionCommand::offer(const std::string &oldPath)
{
    const std::string title = "Select name for new converted database";
    const std::optional<std::string> newPath =
        m_hooks.chooseNew ? m_hooks.chooseNew(title) : AskNew(m_owner, title, {});
    if (!newPath || !convert(oldPath, *newPath))
        return std::nullopt;
    return newPath;
}

// LongOperation is held for the whole call. Empty rows and photoDone mean the helper program reads
// the table and no per-photo callback runs.
bool ConversionCommand::convert(const std::string &oldPath, const std::string &newPath)
{
    const LongOperation running(m_host);
    StatusProgress progress(m_host);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ConversionResult result =
        ConvertVersion3({oldPath, newPath, {}, {}}, m_settings, m_prompt, progress);
    QApplication::restoreOverrideCursor();
    m_host.showStatusText({});
    return result.converted;
}

void InstallConversionCommand(CommandHost &host, QWidget *window, CatalogueSession &session,
                              SettingsStore &settings, UserPrompt &prompt, ConversionHooks hooks)
{
    // A new ConversionCommand is built for each use; window, host, session, settings and prompt
    // are captured by reference and must outlive the handlers.
    host.setHandler(cmd::kConvertV3, [window, &host, &session, &settings, &prompt, hooks] {
        ConversionCommand(window, host, settings, prompt, hooks).run(session.lastDirectory());
    });
    session.setConvert([window, &host, &settings, &prompt, hooks](const std::string &path) {
        return ConversionCommand(window, host, settings, prompt, hooks).offer(path);
    });
}

} // namespace vmk
