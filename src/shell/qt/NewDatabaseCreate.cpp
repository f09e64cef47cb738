/*
 * Builds the "New Database" dialog: a navy panel, a caption, an embedded non-native save-style
 * file chooser and a wizard check box. The chooser's accept and reject are rerouted to this
 * dialog. A confirmed name goes to confirmName, which runs CreateNewDatabaseFile with the dialog's
 * settings and prompt. If the check accepts, the dialog keeps the created file and closes with OK.
 * If it refuses, the refusal is shown and the dialog stays open. Cancelling in the chooser rejects
 * the whole dialog, and useWizard reads the check box afterwards.
 */
#include "shell/qt/NewDatabaseCreate.h"

#include "platform/UserPrompt.h"
#include "shell/qt/CaptionBand.h"
#include "shell/qt/NewDatabaseWizard.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vmk {
namespace {

// The chooser inside the dialog: confirming a name asks the owner instead of closing.
class NameChooser : public QFileDialog
{
public:
    // The chooser is a child of the owner, so Qt deletes it with the owner and m_owner stays valid
    // for the chooser's whole life.
    NameChooser(NewDatabaseCreate &owner, const QString &directory)
        : QFileDialog(&owner, {}, directory)
        , m_owner(owner)
    { }

    void accept() override
    {
        // The name edit is looked up by object name; if none is found, the typed text counts as
        // empty.
        const auto *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        const QString typed = edit != nullptr ? edit->text().trimmed() : QString();
        if (!typed.isEmpty()) {
            // A folder's name opens the folder, as in any file dialog.
            const QString full = QDir(directory().absolutePath()).absoluteFilePath(typed);
            // A symbolic link to a folder, or a folder whose name ends in ".vmk", is not entered;
            // it goes to the name check like any other name.
            if (QFileInfo(full).isDir() && !QFileInfo(full).isSymLink()
                && !typed.endsWith(QStringLiteral(".vmk"), Qt::CaseInsensitive)) {
                QFileDialog::accept();
                return;
            }
            // The base accept is never reached here, so the chooser does not close itself; only
            // the owner's confirmName can close the dialog.
            m_owner.confirmName(full);
            return;
        }
        // An empty name still goes through the name check, which decides what to tell the user.
        m_owner.confirmName({});
    }

    void reject() override { m_owner.reject(); }

private:
    NewDatabaseCreate &m_owner;
};

} // namespace

NewDatabaseCreate::NewDatabaseCreate(SettingsStore &settings, UserPrompt &prompt,
                                     const QString &directory, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_prompt(prompt)
{
    setObjectName(QStringLiteral("NewDatabaseCreate"));
    setWindowTitle(QStringLiteral("New Database"));
    // The chooser must be made before the layout below, which places m_files.
    auto *chooser = new NameChooser(*this, directory);
    m_files = chooser;
    // Qt::Widget turns the chooser from a separate window into a plain child that can sit in the
    // layout.
    m_files->setWindowFlags(Qt::Widget);
    m_files->setOption(QFileDialog::DontUseNativeDialog);
    // The chooser asks nothing about existing files; what an existing name means is left to the
    // name check.
    m_files->setOption(QFileDialog::DontConfirmOverwrite);
    m_files->setOption(QFileDialog::ReadOnly, false);
    m_files->setAcceptMode(QFileDialog::AcceptSave);
    m_files->setNameFilters(
        {QStringLiteral("VMK V4 Databases (*.vmk)"), QStringLiteral("All Files (*)")});
    m_files->setDefaultSuffix(QStringLiteral("vmk"));
    m_files->setSizeGripEnabled(false);

    QLabel *help = nullptr;
    // MakeNavyPanel hands back its help label through the out-parameter, which is filled here.
    QWidget *panel = MakeNavyPanel(this, &help);
    help->setText(QStringLiteral("Enter the name of the new database file.\n\nThe wizard that "
                                 "follows lets you choose its columns, photo views and "
                                 "quality."));
    auto *caption = new CaptionBand(this);
    caption->setObjectName(QStringLiteral("CaptionBand1009"));
    caption->setText(QStringLiteral("Enter New Database File Name"));
    m_wizard = new QCheckBox(QStringLiteral("Use Wizard to set new database properties for data "
                                            "columns, photo views and quality."),
                             this);
    m_wizard->setObjectName(QStringLiteral("Check1297"));
    m_wizard->setChecked(true);

    auto *right = new QVBoxLayout;
    right->addWidget(caption);
    right->addWidget(m_files, 1);
    right->addWidget(m_wizard);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 8, 8);
    layout->addWidget(panel);
    layout->addLayout(right, 1);
    resize(820, 520);
}

bool NewDatabaseCreate::useWizard() const
{
    return m_wizard->isChecked();
}

// The path is passed on as a std::string; a refused check keeps m_created unchanged and leaves the
// dialog open for another name.
void NewDatabaseCreate::confirmName(const QString &typed)
{
    const NewFileCheck check = CreateNewDatabaseFile(typed.toStdString(), m_settings, m_prompt);
    if (!check.accepted) {
        m_prompt.tell(check.message, PromptIcon::Warning);
        return;
    }
    m_created = check.file;
    accept();
}

} // namespace vmk
