#pragma once

// The "External Editor" page of the options sheet (237): the user's picture program for "Using
// Current Photo" and "Using Original Photo", and the sound recorder "Record/Edit" runs instead
// of the built-in one. Both are the user's own settings (section "Vellumark"), never a
// catalogue's.

#include "shell/qt/CSAPrefsSubDlg.h"

#include <functional>

class QLineEdit;
class QPushButton;

namespace vmk {

class PageTreeDialog;
class SettingsStore;

// The file dialog's answer for (parent, title): a path, or empty when the user cancelled.
using ProgramFileChooser = std::function<QString(QWidget *parent, const QString &title)>;

// The open-file dialog over the system's program folder, showing every file.
QString ChooseProgramFile(QWidget *parent, const QString &title);

class ExternalEditorDlg : public CSAPrefsSubDlg
{
    Q_OBJECT

public:
    ExternalEditorDlg(Catalogue &catalogue, UserPrompt &prompt, SettingsStore &settings,
                      ProgramFileChooser choose = ChooseProgramFile);
    void ok() override;

protected:
    void buildControls() override;
    void initialise(bool reload) override;

private:
    void browse(QLineEdit *edit, const QString &title);

    SettingsStore &m_settings;
    ProgramFileChooser m_choose;
    QLineEdit *m_editor = nullptr;
    QLineEdit *m_recorder = nullptr;
};

// Adds the page under "VMK Options" as "External Editor".
CSAPrefsSubDlg *AddExternalEditorPage(PageTreeDialog &sheet, Catalogue &catalogue,
                                      UserPrompt &prompt, SettingsStore &settings,
                                      ProgramFileChooser choose = ChooseProgramFile);

} // namespace vmk
