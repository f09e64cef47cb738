/*
 * Dialogs for adding and editing the items of a selection column, and the Edit Selection dialog
 * that lists them. ItemFieldsDialog lays out one or two fields under a message line. AddItemDialog
 * and EditItemDialog override accept to apply the item rules: a refusal is shown in the message
 * line with a beep, and the dialog stays open. Add puts the entry straight into the column's list.
 * Edit only hands back the new entry, and EditSelectionDialog then renames it in the photos
 * through RenameItem and rebuilds its rows from the column's values. An entry holds its two fields
 * as one string, split by a newline.
 */
#include "infoedit/qt/ItemDialogs.h"

#include "catalogue/Catalogue.h"
#include "catalogue/ColumnDefinition.h"
#include "infoedit/InfoPages.h"
#include "infoedit/SelectionItems.h"
#include "platform/Progress.h"
#include "platform/UserPrompt.h"
#include "platform/qt/WaitCursor.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vmk {
namespace {

QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::pair<std::string, std::string> FieldsOf(const std::string &entry)
{
    // The split is at the first newline. For example, "Paris\nFrance" gives {"Paris", "France"};
    // an entry without a newline gives itself and an empty second field.
    const std::size_t newline = entry.find('\n');
    if (newline == std::string::npos)
        return {entry, {}};
    return {entry.substr(0, newline), entry.substr(newline + 1)};
}

QString EditMessage(const ColumnDefinition &column)
{
    // For example, fields "City" and "Country" give "Edit the following City and Country:".
    std::string text = "Edit the following " + column.field1;
    if (column.isTwoField())
        text += " and " + column.field2;
    return Q(text + ":");
}

} // namespace

// --- The fields --------------------------------------------------------------------------------

ItemFieldsDialog::ItemFieldsDialog(const ColumnDefinition &column, const QString &title,
                                   const QString &message, QWidget *parent)
    : QDialog(parent)
    , m_column(column)
{
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    m_message = new QLabel(message, this);
    m_message->setObjectName(QStringLiteral("Message"));
    layout->addWidget(m_message);
    auto *form = new QFormLayout;
    m_field1 = new QLineEdit(this);
    m_field1->setObjectName(QStringLiteral("Field1"));
    m_field2 = new QLineEdit(this);
    m_field2->setObjectName(QStringLiteral("Field2"));
    // Both rows are always created, so m_field2 exists and is read even for single-field columns.
    form->addRow(Q(column.field1), m_field1);
    form->addRow(Q(column.field2), m_field2);
    // A single-field column has no second field.
    form->setRowVisible(1, column.isTwoField());
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(320);
}

QString ItemFieldsDialog::message() const
{
    return m_message->text();
}

void ItemFieldsDialog::refuse(const std::string &refusal)
{
    // The refusal replaces the prompt in the message line; the dialog does not close.
    m_message->setText(Q(refusal));
    QApplication::beep();
}

AddItemDialog::AddItemDialog(const ColumnDefinition &column, QWidget *parent)
    : ItemFieldsDialog(column, QStringLiteral("Add New ") + Q(column.name),
                       QStringLiteral("Enter the following information"), parent)
{
    setObjectName(QStringLiteral("AddItemDialog"));
}

void AddItemDialog::accept()
{
    const ItemEntry item =
        NewItemEntry(m_column, m_field1->text().toStdString(), m_field2->text().toStdString());
    // The dialog stays open, so the user can correct the fields.
    if (!item.refusal.empty())
        return refuse(item.refusal);
    // m_added is set only when add returns true. Otherwise addedEntry stays empty, and callers
    // treat the accepted dialog as having added nothing.
    if (!item.entry.empty() && m_column.values->add(item.entry))
        m_added = item.entry;
    QDialog::accept();
}

EditItemDialog::EditItemDialog(const ColumnDefinition &column, const std::string &entry,
                               QWidget *parent)
    : ItemFieldsDialog(column, QStringLiteral("Edit ") + Q(column.name), EditMessage(column),
                       parent)
    , m_entry(entry)
{
    setObjectName(QStringLiteral("EditItemDialog"));
    // The fields start from the current entry; a single-field entry leaves field 2 empty.
    const auto [first, second] = FieldsOf(entry);
    m_field1->setText(Q(first));
    m_field2->setText(Q(second));
}

void EditItemDialog::accept()
{
    const ItemEntry item =
        EditedItemEntry(m_column, m_field1->text().toStdString(), m_field2->text().toStdString());
    if (!item.refusal.empty())
        return refuse(item.refusal);
    // An empty entry here means the item is to be removed from the photos. The caller compares
    // this entry with the original to see whether anything changed.
    m_entry = item.entry;
    QDialog::accept();
}

// --- Edit Selection Dialog -----------------------------------------------------------------------

EditSelectionDialog::EditSelectionDialog(Catalogue &catalogue, const ColumnDefinition &column,
                                         UserPrompt &prompt, QWidget *parent)
    : QDialog(parent)
    , m_catalogue(catalogue)
    , m_column(column)
    , m_prompt(prompt)
{
    setObjectName(QStringLiteral("EditSelectionDialog"));
    setWindowTitle(QStringLiteral("Edit ") + Q(column.name));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Select item to edit:"), this));
    auto *row = new QHBoxLayout;
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("Items"));
    // A double click and the Edit Item button both edit the current item.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &EditSelectionDialog::editItem);
    row->addWidget(m_list, 1);
    auto *buttons = new QVBoxLayout;
    const auto button = [&](const char *text, void (EditSelectionDialog::*action)()) {
        auto *b = new QPushButton(QString::fromUtf8(text), this);
        // The object name is the text without spaces; for example, "Add Item" becomes "AddItem".
        b->setObjectName(QString::fromUtf8(text).remove(QLatin1Char(' ')));
        connect(b, &QPushButton::clicked, this, action);
        buttons->addWidget(b);
    };
    button("Add Item", &EditSelectionDialog::addItem);
    button("Edit Item", &EditSelectionDialog::editItem);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    buttons->addStretch();
    row->addLayout(buttons);
    layout->addLayout(row);
    resize(420, 320);
    fill();
    // The first row is made current so that Edit Item works without a click; an empty list has no
    // such row.
    m_list->setCurrentRow(0);
}

void EditSelectionDialog::fill()
{
    m_list->clear();
    for (const std::string &entry : m_column.values->entries()) {
        auto *item = new QListWidgetItem(Q(ListedEntryText(entry, m_column)), m_list);
        // The shown text comes from ListedEntryText, while the raw entry is kept in UserRole for
        // editItem to rename.
        item->setData(Qt::UserRole, Q(entry));
    }
}

void EditSelectionDialog::addItem()
{
    AddItemDialog dialog(m_column, this);
    if (dialog.exec() == QDialog::Accepted && !dialog.addedEntry().empty()) {
        fill();
        // fill rebuilds the rows from the column's values, and the last row is then made current.
        m_list->setCurrentRow(m_list->count() - 1);
    }
}

void EditSelectionDialog::editItem()
{
    QListWidgetItem *current = m_list->currentItem();
    if (current == nullptr)
        return;
    const std::string from = current->data(Qt::UserRole).toString().toStdString();
    EditItemDialog dialog(m_column, from, this);
    // Nothing is written if the dialog is cancelled or the entry is unchanged.
    if (dialog.exec() != QDialog::Accepted || dialog.entry() == from)
        return;
    ItemRenameResult result;
    {
        WaitCursor wait;
        SilentProgress progress;
        // SilentProgress shows nothing, so the wait cursor is the only sign of the walk over the
        // photos.
        result = RenameItem(m_catalogue, m_column, from, dialog.entry(), progress);
    }
    // m_changed adds up over every edit made while the dialog is open; EditSelectionColumn reads
    // the total to decide whether to refresh.
    m_changed += result.changed;
    if (!result.error.empty())
        m_prompt.tell("Error updating information - EditSelectionField routine", PromptIcon::Error);
    // After a failure the list is being built again from the photos.
    m_catalogue.waitForBuilders(std::chrono::seconds(10));
    // The rows are rebuilt so the renamed or removed entry shows as the column's list now holds
    // it.
    fill();
}

} // namespace vmk
