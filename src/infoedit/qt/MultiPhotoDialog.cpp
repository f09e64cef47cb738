/*
 * Builds one tab per catalogue column, each with that column's editor and a group of three option
 * buttons, and records them as pages in the same order, so tab i is page i. Any edit in a page's
 * editor or click on its options marks that page changed. On Save and Exit, accept turns each
 * changed page into a ColumnChange: a parsed offset for Increment, otherwise the value in stored
 * form. The first invalid page shows its tab and error and keeps the dialog open. Only a pass in
 * which every changed page is valid replaces the list of changes and closes the dialog.
 */
#include "infoedit/qt/MultiPhotoDialog.h"

#include "catalogue/Catalogue.h"
#include "catalogue/DateTimeFormat.h"
#include "infoedit/InfoPages.h"
#include "infoedit/qt/ColumnEditors.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vmk {
namespace {

QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Appended after the date and time hints, and only on date pages, because only those pages offer
// Increment.
constexpr const char *kIncrementHint = "\n\nIncremented date and time may be preceded by plus or "
                                       "minus sign";

} // namespace

MultiPhotoDialog::MultiPhotoDialog(Catalogue &catalogue, QWidget *parent)
    : QDialog(parent)
    , m_catalogue(catalogue)
{
    setObjectName(QStringLiteral("MultiPhotoDialog"));
    setWindowTitle(QStringLiteral("Edit information for multiple selected photos"));
    auto *layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setUsesScrollButtons(true);
    // Pages are pushed in the same loop that adds the tabs, so a page's index equals its tab
    // index; accept relies on this to select the failing tab.
    m_pages.reserve(catalogue.columns().size());
    for (const ColumnDefinition &column : catalogue.columns())
        m_tabs->addTab(buildPage(column), Q(column.name));
    layout->addWidget(m_tabs, 1);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("Message"));
    m_message->setStyleSheet(QStringLiteral("color: #b00000"));
    layout->addWidget(m_message);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *save = new QPushButton(QStringLiteral("Save and Exit"), this);
    save->setObjectName(QStringLiteral("SaveAndExit"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    resize(560, 460);
}

QWidget *MultiPhotoDialog::buildPage(const ColumnDefinition &column)
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(EditorPrompt(column), page));
    ColumnEditor *editor = MakeColumnEditor(column, page);
    if (column.type == kDateTime)
        // One hint for both lines, under them.
        static_cast<DateEditor *>(editor)->setHints(
            QString(),
            QString::fromUtf8(kDateHint) + QStringLiteral("\n") + QString::fromUtf8(kTimeHint)
                + QString::fromUtf8(kIncrementHint));
    layout->addWidget(editor, 1);

    auto *box = new QGroupBox(QStringLiteral("Options for ") + Q(column.name), page);
    auto *boxLayout = new QHBoxLayout(box);
    auto *options = new QButtonGroup(box);
    const bool date = column.type == kDateTime;
    // Button ids follow this order, 0, 1 and 2, and accept maps them back: id 1 means Increment
    // for date columns and Add for every other column.
    const std::pair<ChangeMode, QString> modes[] = {
        {ChangeMode::Replace, QStringLiteral("Replace in selected photos")},
        {date ? ChangeMode::Increment : ChangeMode::Add,
         date ? QStringLiteral("Increment Date/Time") : QStringLiteral("Add to selected photos")},
        {ChangeMode::Delete, QStringLiteral("Delete from selected photos")}};
    int id = 0;
    for (const auto &[mode, text] : modes) {
        auto *button = new QRadioButton(text, box);
        // A mode that the column type does not offer is shown disabled, while the first button
        // starts checked regardless, so an untouched group reads as Replace.
        button->setEnabled(ColumnOffers(column.type, mode));
        button->setChecked(id == 0);
        options->addButton(button, id++);
        boxLayout->addWidget(button);
    }
    layout->addWidget(box);

    // The lambda captures the page's index rather than a pointer, so it stays valid when later
    // push_backs move the vector.
    const std::size_t index = m_pages.size();
    m_pages.push_back({&column, editor, options, false});
    const auto changed = [this, index] {
        m_pages[index].changed = true;
    };
    connect(editor, &ColumnEditor::edited, this, changed);
    connect(options, &QButtonGroup::idClicked, this, changed);
    return page;
}

ColumnEditor *MultiPhotoDialog::editor(int column) const
{
    return m_pages.at(static_cast<std::size_t>(column)).editor;
}

QButtonGroup *MultiPhotoDialog::options(int column) const
{
    return m_pages.at(static_cast<std::size_t>(column)).options;
}

QString MultiPhotoDialog::message() const
{
    return m_message->text();
}

void MultiPhotoDialog::accept()
{
    std::vector<ColumnChange> changes;
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        const Page &page = m_pages[i];
        if (!page.changed)
            continue;
        const ColumnDefinition &column = *page.column;
        const PageContent content = page.editor->content();
        ColumnChange change{column, ChangeMode::Replace, {}, {}};
        std::string error;
        bool valid = true;
        // Id 0 and the no-selection value -1 both fall to default and keep Replace.
        switch (page.options->checkedId()) {
        case 1:
            change.mode = column.type == kDateTime ? ChangeMode::Increment : ChangeMode::Add;
            break;
        case 2:
            change.mode = ChangeMode::Delete;
            break;
        default:
            break;
        }
        if (change.mode == ChangeMode::Increment) {
            const std::optional<DateTimeOffset> offset =
                ParseDateTimeOffset(content.date, content.time, error);
            valid = offset.has_value();
            if (valid)
                change.offset = *offset;
        } else {
            // The entered value as stored: what a page of an empty photo would write.
            PageWrite write;
            // An empty stored value is passed so the result does not depend on any one photo; only
            // write.value is used here, never write.write.
            valid = PageValue({}, column, content, CurrentYear(), write, error);
            change.value = std::move(write.value);
        }
        // On the first invalid page the dialog switches to that page's tab, shows the error and
        // beeps. Changes already built for earlier pages are dropped, and m_changes keeps its
        // previous contents.
        if (!valid) {
            m_tabs->setCurrentIndex(static_cast<int>(i));
            m_message->setText(Q(error));
            QApplication::beep();
            return;
        }
        changes.push_back(std::move(change));
    }
    // Reached only when every changed page was valid.
    m_changes = std::move(changes);
    QDialog::accept();
}

} // namespace vmk
