/*
 * Gathers every embedded file whose name starts with "help/", drops that prefix and writes the set
 * into a cache folder of its own through WriteHelpFiles. The page path is that folder plus the
 * name HelpPageName gives for the template. ShowEditorHelp calls this and either opens the page or
 * tells the error as a warning.
 */
#include "editor/qt/EditorHelpPages.h"

#include "editor/EditorHelp.h"
#include "editor/qt/EmbeddedFiles.h"
#include "platform/UserPrompt.h"
#include "platform/qt/HelpViewer.h"

namespace vmk::editor {

QString WriteEditorHelp(int templateId, QString *error)
{
    std::vector<HelpFile> files;
    for (const EmbeddedFile &file : EmbeddedFiles())
        if (file.name.starts_with("help/"))
            files.push_back({QString::fromUtf8(file.name.substr(5)),
                             QByteArray::fromRawData(reinterpret_cast<const char *>(file.data),
                                                     static_cast<qsizetype>(file.size))});
    // A folder of their own: the catalogue program that runs the editor writes its pages too.
    const QString folder = WriteHelpFiles(files, QStringLiteral("retouch-help"), error);
    // An empty folder path means the write failed, and the empty page path passes that failure on
    // to the caller.
    if (folder.isEmpty())
        return {};
    return folder + u'/' + QString::fromStdString(HelpPageName(templateId));
}

void ShowEditorHelp(UserPrompt &prompt, int templateId)
{
    QString error;
    const QString page = WriteEditorHelp(templateId, &error);
    // An empty page path is WriteEditorHelp's only failure signal; error then carries the reason
    // into the message.
    if (page.isEmpty()) {
        prompt.tell("Unable to show the help pages:\n" + error.toStdString(), PromptIcon::Warning,
                    "VMK Retouch");
        return;
    }
    OpenHelpPage(prompt, page);
}

} // namespace vmk::editor
