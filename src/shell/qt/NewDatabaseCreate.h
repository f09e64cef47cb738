#pragma once

// The file dialog of "New Database": the navy panel, the caption "Enter New Database File Name",
// the file chooser and the check box that asks for the wizard. Confirming a name runs the name
// check, which creates the new catalogue file; the dialog stays open while the check refuses.

#include "shell/NewDatabaseFile.h"

#include <QDialog>

class QCheckBox;
class QFileDialog;

namespace vmk {

class SettingsStore;
class UserPrompt;

class NewDatabaseCreate : public QDialog
{
    Q_OBJECT

public:
    NewDatabaseCreate(SettingsStore &settings, UserPrompt &prompt, const QString &directory,
                      QWidget *parent = nullptr);

    bool useWizard() const;
    // After OK: the new file, created and closed.
    const CreatedFile &created() const { return m_created; }
    QFileDialog *fileDialog() const { return m_files; }
    QCheckBox *wizardBox() const { return m_wizard; }

    // What confirming a typed name does: the check, and OK when it accepts.
    void confirmName(const QString &typed);

private:
    SettingsStore &m_settings;
    UserPrompt &m_prompt;
    QFileDialog *m_files = nullptr;
    QCheckBox *m_wizard = nullptr;
    CreatedFile m_created;
};

} // namespace vmk
