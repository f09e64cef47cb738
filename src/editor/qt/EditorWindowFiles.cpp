// The editor window's file commands (standalone mode): Open, the recent files, Save, Save As and
// the JPEG quality.

#include "editor/EditorFiles.h"
#include "editor/qt/EditorWindow.h"
#include "editor/qt/FileChooser.h"
#include "platform/UserPrompt.h"
#include "platform/qt/WaitCursor.h"

#include <QInputDialog>

namespace vmk::editor {

bool EditorWindow::askBeforeReplacing()
{
    // With no picture loaded, or no unsaved change in the session, there is nothing to lose, so
    // the caller may go on at once.
    if (!(m_loaded && m_session.isModified()))
        return true;
    switch (m_prompt.ask(std::string(kModifiedBeforeOpening), PromptButtons::YesNoCancel,
                         PromptIcon::Question, std::string(kEditorCaption))) {
    // Yes goes through Save As, so a cancelled save dialog or a failed save also stops the open.
    case PromptAnswer::Yes:
        return saveAs();
    case PromptAnswer::No:
        return true;
    // Cancel, or any other answer, keeps the current picture.
    default:
        return false;
    }
}

void EditorWindow::openFile()
{
    if (!askBeforeReplacing())
        return;
    const std::string path = m_files.openPath(this);
    if (!path.empty())
        openPath(path);
}

void EditorWindow::openRecent(std::size_t index)
{
    // An index past the end of the list is ignored before any prompt is shown.
    if (index >= m_recent.entries().size() || !askBeforeReplacing())
        return;
    // Copied rather than referenced, because opening adds the path to the list and a failed open
    // removes it, and either can change the entries.
    const std::string path = m_recent.entries()[index];
    if (!openPath(path)) {
        // An entry that no longer opens leaves the list.
        m_recent.remove(path);
        refresh();
    }
}

bool EditorWindow::openPath(const std::string &path)
{
    // Loaded into a separate image, so a failed load leaves the current picture, history and path
    // as they were.
    CIDImage opened;
    {
        const WaitCursor wait;
        // Any codec error clears the partly loaded image, so the emptiness test below covers both
        // kinds of failure.
        if (opened.LoadFile(path) != codec::kOk)
            opened.Clear();
    }
    if (opened.IsEmpty()) {
        m_prompt.tell(OpenFailedText(path), PromptIcon::Error, std::string(kEditorCaption));
        return false;
    }
    m_image.TakeFrom(opened);
    // The history, the mask and the path all belonged to the replaced picture, so they are reset
    // together before the view is redrawn.
    m_session.ClearHistory();
    m_mask.clear();
    m_path = path;
    m_loaded = true;
    m_recent.add(path);
    showPicture();
    fitZoom();
    refresh();
    return true;
}

bool EditorWindow::save()
{
    // Without a loaded picture there is nothing to save, and it returns false.
    return m_loaded && saveTo(m_path);
}

bool EditorWindow::saveAs()
{
    if (!m_loaded)
        return false;
    const std::string path = m_files.savePath(this, m_path);
    // m_path changes only after the file has been written, so a failed Save As keeps the old path.
    if (path.empty() || !saveTo(path))
        return false;
    m_path = path;
    refresh();
    return true;
}

bool EditorWindow::saveTo(const std::string &path)
{
    CodecError error;
    {
        const WaitCursor wait;
        // The quality is read from the settings on each save, so a value chosen in
        // chooseJpegQuality applies to the next save.
        error = SavePicture(m_image, path, JpegQuality(m_settings));
    }
    if (error != codec::kOk) {
        m_prompt.tell(ErrorText(error), PromptIcon::Error, std::string(kEditorCaption));
        return false;
    }
    // The saved file is the new start picture: the history is cleared only now.
    m_session.ClearHistory();
    refresh();
    return true;
}

void EditorWindow::chooseJpegQuality()
{
    bool ok = false;
    const int quality = QInputDialog::getInt(
        this, QStringLiteral("JPEG File Quality Dialog"), QStringLiteral("Select JPEG Quality"),
        JpegQuality(m_settings), kMinJpegQuality, kMaxJpegQuality, 1, &ok);
    // Cancelling the dialog keeps the stored quality, and the dialog limits the value to
    // kMinJpegQuality..kMaxJpegQuality.
    if (ok)
        SetJpegQuality(m_settings, quality);
}

} // namespace vmk::editor
