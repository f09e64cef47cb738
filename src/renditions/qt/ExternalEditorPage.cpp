/*
 * Builds and runs the options page where the user names the external picture editor and the
 * sound-recorder program. buildControls makes two identical rows of label, line edit and Browse
 * button, each with its notes below. initialise fills both edits from the settings store, and ok
 * writes them back trimmed and flushes. Browse asks the injected chooser for a file, which lets a
 * different chooser be passed in instead of the real dialog, and accepts the file only when
 * FindProgram finds it runnable.
 */
#include "renditions/qt/ExternalEditorPage.h"

#include "platform/ProgramRunner.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "renditions/ExternalEdit.h"
#include "shell/qt/PageTreeDialog.h"
#include "sound/RecordClip.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vmk {
namespace {

// The explicit length lets any string_view be converted without relying on a terminating null.
QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QString ChooseProgramFile(QWidget *parent, const QString &title)
{
    // The dialog starts in /usr/bin and shows every file, since programs carry no extension; it
    // returns empty on cancel.
    return QFileDialog::getOpenFileName(parent, title, QStringLiteral("/usr/bin"),
                                        QStringLiteral("All Files (*)"));
}

// The page number and the catalogue go to the base page; the chooser is moved in and kept for
// every later browse.
ExternalEditorDlg::ExternalEditorDlg(Catalogue &catalogue, UserPrompt &prompt,
                                     SettingsStore &settings, ProgramFileChooser choose)
    : CSAPrefsSubDlg(237, catalogue, prompt)
    , m_settings(settings)
    , m_choose(std::move(choose))
{ }

void ExternalEditorDlg::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    // Shared by both groups: it builds the row inside the group's grid, stores the new line edit
    // through the edit reference into the member pointer, and returns the grid so notes can be
    // added below it.
    const auto programRow = [this](QGroupBox *group, QLineEdit *&edit, const QString &editName,
                                   const QString &buttonName, const QString &title) {
        auto *grid = new QGridLayout(group);
        auto *label = new QLabel(QStringLiteral("Program name:"), group);
        edit = new QLineEdit(group);
        edit->setObjectName(editName);
        // As the label's buddy, the line edit takes the focus when the label's shortcut is used.
        label->setBuddy(edit);
        auto *button = new QPushButton(QStringLiteral("Browse"), group);
        button->setObjectName(buttonName);
        // The dialog title doubles as the button's accessible name, so both say what the button
        // chooses.
        button->setAccessibleName(title);
        grid->addWidget(label, 0, 0);
        grid->addWidget(edit, 0, 1);
        grid->addWidget(button, 0, 2);
        // A plain pointer copy is captured so each Browse button fills the edit of its own row.
        QLineEdit *target = edit;
        connect(button, &QPushButton::clicked, this,
                [this, target, title] { browse(target, title); });
        return grid;
    };

    auto *editor = new QGroupBox(QStringLiteral("External Editor"), this);
    QGridLayout *editorGrid =
        programRow(editor, m_editor, QStringLiteral("Edit1104"), QStringLiteral("Button1022"),
                   QStringLiteral("Select external editor program"));
    auto *notes = new QLabel(
        QStringLiteral(
            "The program name must be fully qualified (for example /usr/bin/gimp), or the name of "
            "a program on the search path.\n\n"
            "VMK starts the program on a copy of the photo and waits until it ends; the photo is "
            "updated when the copy was saved. Close all windows of the external editor before "
            "using the command and after the edit.\n\n"
            "The program must open the file itself and run until its window closes. A launcher "
            "that hands the file to a copy of the program that is already running ends at once, "
            "and then nothing is stored."),
        editor);
    notes->setObjectName(QStringLiteral("Notes"));
    notes->setWordWrap(true);
    // The notes sit in row 1 and span all three columns under the program row.
    editorGrid->addWidget(notes, 1, 0, 1, 3);
    layout->addWidget(editor);

    auto *recorder = new QGroupBox(QStringLiteral("Sound Recorder"), this);
    QGridLayout *recorderGrid = programRow(recorder, m_recorder, QStringLiteral("EditRecorder"),
                                           QStringLiteral("ButtonRecorder"),
                                           QStringLiteral("Select sound recorder program"));
    auto *recorderNote = new QLabel(
        QStringLiteral("Record/Edit runs this program on a WAVE file instead of the built-in "
                       "sound recorder. Leave it empty to use the built-in one."),
        recorder);
    recorderNote->setWordWrap(true);
    recorderGrid->addWidget(recorderNote, 1, 0, 1, 3);
    layout->addWidget(recorder);
    // The stretch keeps both groups at the top when the page is taller than its content.
    layout->addStretch(1);
}

// The reload flag is ignored: both fields are always read again from the user's settings.
void ExternalEditorDlg::initialise(bool /*reload*/)
{
    m_editor->setText(Q(m_settings.getText(settings::kMain, kExternalEditorSetting)));
    m_recorder->setText(Q(m_settings.getText(settings::kMain, kExternalSoundRecorderSetting)));
}

void ExternalEditorDlg::browse(QLineEdit *edit, const QString &title)
{
    const QString chosen = m_choose(this, title);
    // An empty answer means the user cancelled, so the field keeps its text.
    if (chosen.isEmpty())
        return;
    std::string error;
    // A chosen file that FindProgram cannot resolve gets a warning, and the field is left
    // unchanged so a non-program is never put in.
    if (FindProgram(chosen.toStdString(), error).empty()) {
        prompt().tell(chosen.toStdString() + " is not a program that can be run.",
                      PromptIcon::Warning);
        return;
    }
    edit->setText(chosen);
}

// Both values are trimmed, so a name typed with surrounding spaces is stored without them, and
// flush writes them out at once.
void ExternalEditorDlg::ok()
{
    // The settings belong to the user, so a read-only catalogue does not hold them back.
    m_settings.setText(settings::kMain, kExternalEditorSetting,
                       m_editor->text().trimmed().toStdString());
    m_settings.setText(settings::kMain, kExternalSoundRecorderSetting,
                       m_recorder->text().trimmed().toStdString());
    m_settings.flush();
}

CSAPrefsSubDlg *AddExternalEditorPage(PageTreeDialog &sheet, Catalogue &catalogue,
                                      UserPrompt &prompt, SettingsStore &settings,
                                      ProgramFileChooser choose)
{
    // The page is created on the heap and passed to the sheet, and the same pointer is returned to
    // the caller.
    auto *page = new ExternalEditorDlg(catalogue, prompt, settings, std::move(choose));
    sheet.addPage(page, QStringLiteral("External Editor"), QStringLiteral("VMK Options"));
    return page;
}

} // namespace vmk
