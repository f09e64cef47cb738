/*
 * Drives the columns page. buildControls makes the two lists and three buttons, and initialise
 * enables the buttons only for a writable catalogue and lists its columns. Each button leads
 * through a dialog or a question to change. change runs the catalogue edit between the changing
 * and changed hooks, warns with the edit's message when nothing was stored, and refills the list.
 * It selects the row the caller asked for, or the row that was current before when the edit
 * failed.
 */
#include "shell/qt/ColumnsPage.h"

#include "catalogue/Catalogue.h"
#include "catalogue/ColumnEdits.h"
#include "catalogue/ColumnForms.h"
#include "platform/UserPrompt.h"
#include "shell/qt/ColumnDialogs.h"
#include "views/qt/ProgressDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace vmk {
namespace {

// Converts UTF-8 text using the view's explicit length, so the view needs no terminating null.
QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

ColumnsPage::ColumnsPage(Catalogue &catalogue, UserPrompt &prompt, Hooks hooks)
    : CSAPrefsSubDlg(204, catalogue, prompt)
    , m_hooks(std::move(hooks))
{ }

void ColumnsPage::buildControls()
{
    m_columns = new QListWidget(this);
    m_columns->setObjectName(QStringLiteral("ColumnList"));
    m_templates = new QListWidget(this);
    m_templates->setObjectName(QStringLiteral("TemplateList"));
    // The template rows follow ColumnTemplates() in order; addSelectedTemplate relies on this to
    // turn the current row back into a template.
    for (const ColumnTemplate &entry : ColumnTemplates())
        m_templates->addItem(Q(entry.label));
    m_templates->setCurrentRow(0);
    m_properties = new QPushButton(QStringLiteral("Properties"), this);
    m_properties->setObjectName(QStringLiteral("ColumnProperties"));
    m_delete = new QPushButton(QStringLiteral("Delete"), this);
    m_delete->setObjectName(QStringLiteral("ColumnDelete"));
    m_add = new QPushButton(QStringLiteral("Add selected column"), this);
    m_add->setObjectName(QStringLiteral("ColumnAdd"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Columns:"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Column types:"), this), 0, 1);
    grid->addWidget(m_columns, 1, 0);
    grid->addWidget(m_templates, 1, 1);
    auto *left = new QHBoxLayout;
    left->addWidget(m_properties);
    left->addWidget(m_delete);
    left->addStretch(1);
    grid->addLayout(left, 2, 0);
    auto *right = new QHBoxLayout;
    right->addStretch(1);
    right->addWidget(m_add);
    grid->addLayout(right, 2, 1);

    connect(m_add, &QPushButton::clicked, this, &ColumnsPage::addSelectedTemplate);
    connect(m_templates, &QListWidget::itemDoubleClicked, this,
            [this] { m_add->isEnabled() ? addSelectedTemplate() : void(); });
    connect(m_properties, &QPushButton::clicked, this, &ColumnsPage::changeSelectedColumn);
    connect(m_columns, &QListWidget::itemDoubleClicked, this,
            [this] { m_properties->isEnabled() ? changeSelectedColumn() : void(); });
    connect(m_delete, &QPushButton::clicked, this, &ColumnsPage::deleteSelectedColumn);
}

void ColumnsPage::initialise(bool)
{
    const bool canWrite = writable();
    for (QPushButton *button : {m_properties, m_delete, m_add})
        button->setEnabled(canWrite);
    // Each initialise selects the first column again.
    fillColumns(0);
}

void ColumnsPage::fillColumns(int select)
{
    m_columns->clear();
    for (const ColumnDefinition &column : catalogue().columns())
        m_columns->addItem(Q(column.name) + Q(ColumnTypeName(column.type)));
    // An empty list gets no current row. Otherwise select is clamped: after deleting the last of 4
    // columns, select 3 becomes row 2.
    if (m_columns->count() > 0)
        m_columns->setCurrentRow(std::clamp(select, 0, m_columns->count() - 1));
}

void ColumnsPage::change(int select, const std::function<bool(std::string &message)> &edit)
{
    // changing runs before the edit so that views pointing into the columns let go first. changed
    // runs whether or not the edit stored anything.
    if (m_hooks.changing)
        m_hooks.changing();
    std::string message;
    const bool stored = edit(message);
    if (m_hooks.changed)
        m_hooks.changed();
    // When nothing was stored, the selection stays where the user was. An empty message shows no
    // warning.
    if (!stored) {
        select = m_columns->currentRow();
        if (!message.empty())
            prompt().tell(message, PromptIcon::Warning);
    }
    fillColumns(select);
}

void ColumnsPage::addSelectedTemplate()
{
    std::string message;
    // This check runs before any dialog, so the user learns why no column can be added before
    // filling one in.
    if (!CanAddColumn(catalogue(), message)) {
        prompt().tell(message, PromptIcon::Warning);
        return;
    }
    const int row = m_templates->currentRow();
    // With no current template (row -1) there is nothing to add.
    if (row < 0 || row >= static_cast<int>(ColumnTemplates().size()))
        return;
    const ColumnDefinition original = ColumnFromTemplate(ColumnTemplates()[row]);
    // When the catalogue is not writable, the dialog opens read-only. Its column is read only
    // after it returns Accepted.
    ColumnPropertiesDialog dialog(original, catalogue().columns(), !writable(), prompt(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The column count is read before AddColumn runs, so the old count is the row the list selects
    // afterwards.
    change(static_cast<int>(catalogue().columns().size()),
           [&](std::string &error) { return AddColumn(catalogue(), dialog.column(), error); });
}

void ColumnsPage::changeSelectedColumn()
{
    const int row = m_columns->currentRow();
    if (row < 0 || row >= static_cast<int>(catalogue().columns().size()))
        return;
    const auto index = static_cast<std::size_t>(row);
    // This is a copy, not a reference, because the comparison after the dialog needs the column as
    // it was before the edit.
    const ColumnDefinition original = catalogue().columns()[index];
    ColumnPropertiesDialog dialog(original, catalogue().columns(), !writable(), prompt(), this);
    // If the dialog is accepted with the same record it started from, this is treated like a
    // cancel: no hooks run and nothing is written.
    if (dialog.exec() != QDialog::Accepted || dialog.column().sameRecord(original))
        return;
    change(row, [&](std::string &error) {
        return ChangeColumn(catalogue(), index, dialog.column(), error);
    });
}

void ColumnsPage::deleteSelectedColumn()
{
    const int row = m_columns->currentRow();
    if (row < 0 || row >= static_cast<int>(catalogue().columns().size()))
        return;
    const auto index = static_cast<std::size_t>(row);
    // Only OK goes on; any other answer leaves the column in place.
    if (prompt().ask(DeleteColumnQuestion(catalogue().columns()[index].name),
                     PromptButtons::OkCancel)
        != PromptAnswer::Ok)
        return;
    change(row, [&](std::string &error) {
        // The deletion runs under a progress dialog. DeleteColumn's bool result travels through
        // Run's int result as 1 or 0 and is turned back into a bool here.
        return ProgressDialog::Run(this, QStringLiteral("Delete Column"),
                                   [&](Progress &progress) {
                                       return DeleteColumn(catalogue(), index, progress, error) ? 1
                                                                                                : 0;
                                   })
            != 0;
    });
}

} // namespace vmk
