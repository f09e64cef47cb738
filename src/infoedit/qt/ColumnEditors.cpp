/*
 * Builds the editor widget for one column's value and moves page content into and out of it.
 * MakeColumnEditor picks the editor from the column: selection columns get the item list,
 * date-time columns the date and time lines, and every other column a text line, or a scrolling
 * box for multi-line text. Each editor emits edited only for the user's own changes. The box
 * reports a change only while its document is marked modified, and setContent clears that mark.
 * The selection editor mutes its signal with m_loading while it loads. The selection editor keeps
 * m_entries parallel to the list rows and m_order as the sequence of selection, which content
 * returns.
 */
#include "infoedit/qt/ColumnEditors.h"

#include "catalogue/ColumnDefinition.h"
#include "infoedit/qt/ItemDialogs.h"

#include <algorithm>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vmk {
namespace {

QString Q(std::string_view text)
{
    // The length is passed explicitly, so a string_view with no terminating null is read only up
    // to its size.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QLabel *HintLabel(QWidget *parent)
{
    auto *hint = new QLabel(parent);
    // Word wrap lets the long format hints and the selection hint break within the editor's width.
    hint->setWordWrap(true);
    return hint;
}

} // namespace

ColumnEditor *MakeColumnEditor(const ColumnDefinition &column, QWidget *parent)
{
    if (column.isSelection())
        return new SelectionEditor(column, parent);
    if (column.type == kDateTime)
        return new DateEditor(parent);
    // Every type that is neither a selection nor a date is edited as text; only kMultiLineText
    // gets the box.
    return new TextEditor(column.type == kMultiLineText, parent);
}

QString EditorPrompt(const ColumnDefinition &column)
{
    if (column.isSelection())
        return QStringLiteral("Select one or more from list:");
    if (column.type == kDateTime)
        return QStringLiteral("Enter date and time:");
    return QStringLiteral("Enter or edit text:");
}

// --- Text ----------------------------------------------------------------------------------------

TextEditor::TextEditor(bool multiLine, QWidget *parent)
    : ColumnEditor(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (multiLine) {
        m_box = new QPlainTextEdit(this);
        m_box->setObjectName(QStringLiteral("Text"));
        m_box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        connect(m_box, &QPlainTextEdit::textChanged, this, [this] {
            // textChanged also fires while setContent loads the box; the modified flag, which
            // setContent clears, separates typing from loading.
            if (m_box->document()->isModified())
                Q_EMIT edited();
        });
        layout->addWidget(m_box);
    } else {
        m_line = new QLineEdit(this);
        m_line->setObjectName(QStringLiteral("Text"));
        // textEdited is not emitted for setText, so loading a page through setContent raises no
        // edited.
        connect(m_line, &QLineEdit::textEdited, this, &ColumnEditor::edited);
        layout->addWidget(m_line);
        // The stretch keeps the single line at the top of the page instead of spreading it over
        // the height.
        layout->addStretch();
    }
}

PageContent TextEditor::content() const
{
    PageContent page;
    // The constructor creates exactly one of m_box and m_line, chosen by multiLine. This text is
    // passed on untrimmed, unlike the date editor's values.
    page.text = (m_box != nullptr ? m_box->toPlainText() : m_line->text()).toStdString();
    return page;
}

void TextEditor::setContent(const PageContent &content)
{
    if (m_box != nullptr) {
        m_box->setPlainText(Q(content.text));
        // Clearing the flag after the load makes the next textChanged count only if the user
        // types.
        m_box->document()->setModified(false);
    } else {
        m_line->setText(Q(content.text));
    }
}

// --- Date ----------------------------------------------------------------------------------------

DateEditor::DateEditor(QWidget *parent)
    : ColumnEditor(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto line = [&](const char *name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromUtf8(name));
        edit->setMaxLength(12);
        connect(edit, &QLineEdit::textEdited, this, &ColumnEditor::edited);
        return edit;
    };
    m_date = line("Date");
    m_time = line("Time");
    m_dateHint = HintLabel(this);
    m_timeHint = HintLabel(this);
    layout->addWidget(new QLabel(QStringLiteral("Date:"), this));
    layout->addWidget(m_date);
    layout->addWidget(m_dateHint);
    layout->addWidget(new QLabel(QStringLiteral("Time:"), this));
    layout->addWidget(m_time);
    layout->addWidget(m_timeHint);
    layout->addStretch();
    // Both hints show from the start; setHints with an empty string hides the matching label.
    setHints(QString::fromUtf8(kDateHint), QString::fromUtf8(kTimeHint));
}

PageContent DateEditor::content() const
{
    PageContent page;
    // Date and time are trimmed, so spaces typed around them do not reach the page content.
    page.date = m_date->text().trimmed().toStdString();
    page.time = m_time->text().trimmed().toStdString();
    return page;
}

void DateEditor::setContent(const PageContent &content)
{
    m_date->setText(Q(content.date));
    m_time->setText(Q(content.time));
}

void DateEditor::setHints(const QString &dateHint, const QString &timeHint)
{
    m_dateHint->setText(dateHint);
    // A hidden label takes no room in the layout, so an empty hint leaves no gap.
    m_dateHint->setVisible(!dateHint.isEmpty());
    m_timeHint->setText(timeHint);
    m_timeHint->setVisible(!timeHint.isEmpty());
}

// --- Selection -----------------------------------------------------------------------------------

SelectionEditor::SelectionEditor(const ColumnDefinition &column, QWidget *parent)
    : ColumnEditor(parent)
    , m_column(column)
    , m_entries(column.values->entries())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("Items"));
    // A non-zero selectionMode allows several items (Ctrl and Shift clicks); zero allows one.
    m_list->setSelectionMode(column.selectionMode != 0 ? QAbstractItemView::ExtendedSelection
                                                       : QAbstractItemView::SingleSelection);
    // Rows are added in entry order, so row i shows m_entries[i]. rowOf and followSelection index
    // by that.
    for (const std::string &entry : m_entries)
        m_list->addItem(Q(ListedEntryText(entry, column)));
    // This also fires for the selection changes made in setContent; m_loading keeps those from
    // raising edited.
    connect(m_list, &QListWidget::itemSelectionChanged, this, &SelectionEditor::followSelection);
    // Stretch factor 1 gives the list all the spare height.
    layout->addWidget(m_list, 1);
    // The hint about selection order is shown only when several items can be selected, because
    // only then does the order matter.
    if (column.selectionMode != 0) {
        QLabel *hint = HintLabel(this);
        hint->setText(QStringLiteral(
            "Choose the listed values that apply to this Photo.   If your value is not listed, "
            "click Add.\n\nThe sequence in which items are displayed is determined by the order "
            "in which they are selected."));
        layout->addWidget(hint);
    }
    auto *add = new QPushButton(QStringLiteral("Add"), this);
    add->setObjectName(QStringLiteral("Add"));
    connect(add, &QPushButton::clicked, this, &SelectionEditor::addItem);
    layout->addWidget(add, 0, Qt::AlignLeft);
}

PageContent SelectionEditor::content() const
{
    PageContent page;
    // The content uses the tracked order, not the row order of the list. With single selection it
    // holds at most one entry.
    page.entries = m_order;
    return page;
}

int SelectionEditor::rowOf(const std::string &entry)
{
    // Linear search; an entry listed twice maps to its first row.
    const auto found = std::find(m_entries.begin(), m_entries.end(), entry);
    if (found != m_entries.end())
        return static_cast<int>(found - m_entries.begin());
    // A photo's item the list does not hold (yet) is listed so that it is not lost.
    m_entries.push_back(entry);
    m_list->addItem(Q(ListedEntryText(entry, m_column)));
    // The new row is appended at the end, matching the push_back above, so count() - 1 is the new
    // entry's index.
    return m_list->count() - 1;
}

void SelectionEditor::setContent(const PageContent &content)
{
    // This is set before clearSelection, because clearSelection and each setSelected run
    // followSelection, which would otherwise emit edited.
    m_loading = true;
    m_list->clearSelection();
    m_order.clear();
    for (const std::string &entry : content.entries) {
        const int row = rowOf(entry);
        m_list->item(row)->setSelected(true);
        // followSelection, run through the selection signal, may already have appended the entry.
        // The check keeps each entry once, in the order of content.
        if (std::find(m_order.begin(), m_order.end(), entry) == m_order.end())
            m_order.push_back(entry);
        // With single selection only the first entry of content is shown. For example, {"A","B"}
        // selects only A.
        if (m_list->selectionMode() == QAbstractItemView::SingleSelection)
            break;
    }
    if (!m_order.empty())
        m_list->scrollToItem(m_list->item(rowOf(m_order.front())));
    m_loading = false;
}

void SelectionEditor::followSelection()
{
    std::vector<std::string> selected;
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->isSelected())
            selected.push_back(m_entries[static_cast<std::size_t>(row)]);
    }
    const auto isSelected = [&](const std::string &entry) {
        return std::find(selected.begin(), selected.end(), entry) != selected.end();
    };
    // Items no longer selected leave the order; newly selected ones join at its end.
    std::erase_if(m_order, [&](const std::string &entry) { return !isSelected(entry); });
    for (const std::string &entry : selected) {
        if (std::find(m_order.begin(), m_order.end(), entry) == m_order.end())
            m_order.push_back(entry);
    }
    // Only the user's own clicks reach here with m_loading false.
    if (!m_loading)
        Q_EMIT edited();
}

void SelectionEditor::addItem()
{
    AddItemDialog dialog(m_column, this);
    // Nothing changes if the dialog was cancelled, or if it added nothing, such as an already
    // listed pair.
    if (dialog.exec() != QDialog::Accepted || dialog.addedEntry().empty())
        return;
    // The dialog added the entry to the column's values, but m_entries is the copy taken at
    // construction, so rowOf appends it as a new row.
    QListWidgetItem *item = m_list->item(rowOf(dialog.addedEntry()));
    // With single selection, making the item current selects it in place of the old one. With
    // several, the item joins the selection, and followSelection appends it to the end of the
    // order.
    if (m_list->selectionMode() == QAbstractItemView::SingleSelection)
        m_list->setCurrentItem(item);
    else
        item->setSelected(true);
    m_list->scrollToItem(item);
}

} // namespace vmk
