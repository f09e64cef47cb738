/*
 * Builds the layout open/save dialog and turns its buttons into a result that the caller reads
 * after the dialog closes. Open and Save check the field, store the choice and name, then accept.
 * Cancel rejects and leaves the choice at Cancelled. Delete acts on the catalogue file at once and
 * refills the list without closing. Each button reads the field through chosenEntry(), so a name
 * counts as stored only when it matches a listed entry.
 */
#include "print/qt/LayoutDialog.h"

#include "platform/UserPrompt.h"
#include "print/LayoutStore.h"
#include "store/BlockFile.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vmk {
namespace {

constexpr std::string_view kLayoutNotSelected = "Layout must be selected";

} // namespace

LayoutDialog::LayoutDialog(BlockFile &file, UserPrompt &prompt, const std::string &current,
                           QWidget *parent)
    : QDialog(parent)
    , m_file(file)
    , m_prompt(prompt)
{
    setObjectName(QStringLiteral("LayoutDialog"));
    setWindowTitle(QStringLiteral("Print Layout Open/Save Dialog"));
    auto *label = new QLabel(QStringLiteral("Select layout name to open or delete or enter name to "
                                            "save current layout:"),
                             this);
    label->setWordWrap(true);
    m_names = new QComboBox(this);
    m_names->setObjectName(QStringLiteral("LayoutNames"));
    m_names->setEditable(true);
    // NoInsert keeps typed text out of the list, so the list holds only names read from the file
    // and chosenEntry() can tell a new name from a stored one.
    m_names->setInsertPolicy(QComboBox::NoInsert);
    m_names->setMinimumWidth(260);

    auto *openButton = new QPushButton(QStringLiteral("Open"), this);
    auto *deleteButton = new QPushButton(QStringLiteral("Delete"), this);
    auto *saveButton = new QPushButton(QStringLiteral("Save"), this);
    auto *cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    openButton->setObjectName(QStringLiteral("Open"));
    deleteButton->setObjectName(QStringLiteral("Delete"));
    saveButton->setObjectName(QStringLiteral("Save"));
    cancelButton->setObjectName(QStringLiteral("Cancel"));
    openButton->setDefault(true);
    connect(openButton, &QPushButton::clicked, this, &LayoutDialog::open);
    connect(deleteButton, &QPushButton::clicked, this, &LayoutDialog::remove);
    connect(saveButton, &QPushButton::clicked, this, &LayoutDialog::save);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {openButton, deleteButton, saveButton, cancelButton})
        buttons->addWidget(button);
    buttons->addStretch();
    auto *left = new QVBoxLayout;
    left->addWidget(label);
    left->addWidget(m_names);
    left->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    fill(current);
}

void LayoutDialog::fill(const std::string &current)
{
    m_names->clear();
    for (const std::string &name : LayoutNames(m_file))
        m_names->addItem(QString::fromStdString(name));
    // When current is not listed, findText gives -1 and nothing is selected; setEditText then
    // still puts current in the field, so a new name shows as typed.
    m_names->setCurrentIndex(m_names->findText(QString::fromStdString(current)));
    m_names->setEditText(QString::fromStdString(current));
}

std::string LayoutDialog::chosenEntry() const
{
    const QString text = m_names->currentText();
    // The field must match a list entry exactly: with "Beach" listed, typing "Beach" returns it
    // and "Bea" returns empty.
    return m_names->findText(text, Qt::MatchExactly) >= 0 ? text.toStdString() : std::string();
}

void LayoutDialog::open()
{
    const std::string entry = chosenEntry();
    if (entry.empty()) {
        m_prompt.tell(std::string(kLayoutNotSelected));
        return;
    }
    m_choice = OpenChosen;
    m_name = entry;
    accept();
}

void LayoutDialog::remove()
{
    const std::string entry = chosenEntry();
    if (entry.empty()) {
        m_prompt.tell(std::string(kLayoutNotSelected));
        return;
    }
    // A listed name that yields no record deletes nothing and shows nothing; only a failed delete
    // reports the file's last error.
    if (DirectoryInfo *record = m_file.VMK_FindRecord(entry, true);
        record && !m_file.VMK_DeleteRecord(record))
        m_prompt.tell(m_file.lastError(), PromptIcon::Error);
    // Refilling with an empty name reloads the list after the delete, whatever its outcome, and
    // clears the field.
    fill({});
}

void LayoutDialog::save()
{
    std::string name = chosenEntry();
    // An existing entry is saved over without a question; only a new name goes through
    // RefusedLayoutName, and a non-empty reason keeps the dialog open.
    if (name.empty()) {
        name = m_names->currentText().toStdString();
        if (const std::string_view refused = RefusedLayoutName(m_file, name); !refused.empty()) {
            m_prompt.tell(std::string(refused));
            return;
        }
    }
    m_choice = SaveChosen;
    m_name = name;
    accept();
}

} // namespace vmk
