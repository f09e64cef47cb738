/*
 * Builds the three filter dialogs from Qt widgets stacked top to bottom, each ending with OK and
 * Cancel. The date dialog parses its two fields when OK is pressed and closes only on a valid
 * range. The item dialog lists a column's stored entries in their formatted form and maps the
 * chosen rows back to the stored strings. The text dialog serves both a text column and the
 * filename filter, choosing its labels and options by whether it was given a column. Options are
 * read back as button ids, which equal their places.
 */
#include "views/qt/FilterDialogs.h"

#include "catalogue/ColumnDefinition.h"
#include "catalogue/DateTimeFormat.h"
#include "catalogue/FieldFormat.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vmk {
namespace {

// Room for mm/dd/yyyy, which is 10 characters, with one to spare.
constexpr int kDateFieldLength = 11;

QString Q(std::string_view text)
{
    // The length is passed explicitly, so the view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString FilterTitle(const ColumnDefinition &column)
{
    return QStringLiteral("Filter by ") + Q(column.name);
}

// OK and Cancel under the dialog's rows.
void AddButtons(QDialog &dialog, QVBoxLayout &layout)
{
    // The buttons are a child of the dialog, which deletes them. OK and Cancel end exec with
    // Accepted and Rejected.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout.addWidget(buttons);
}

// Radio buttons for the options, the first chosen; their ids are their places.
QButtonGroup *AddOptions(QDialog &dialog, QVBoxLayout &layout,
                         std::initializer_list<const char *> texts)
{
    auto *group = new QButtonGroup(&dialog);
    int id = 0;
    for (const char *text : texts) {
        auto *button = new QRadioButton(QString::fromUtf8(text), &dialog);
        // Only the first button starts checked, so checkedId() gives a place from 0 up; for
        // example, the second text gives 1.
        button->setChecked(id == 0);
        group->addButton(button, id++);
        layout.addWidget(button);
    }
    return group;
}

} // namespace

DateFilterDialog::DateFilterDialog(const ColumnDefinition &column, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(FilterTitle(column));
    setObjectName(QStringLiteral("DateFilterDialog"));
    auto *layout = new QVBoxLayout(this);
    // Adds a label and then a length-limited edit named for lookup, and returns the edit.
    const auto field = [&](const char *label, const char *name) {
        layout->addWidget(new QLabel(QString::fromUtf8(label), this));
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromUtf8(name));
        edit->setMaxLength(kDateFieldLength);
        layout->addWidget(edit);
        return edit;
    };
    m_from = field("Starting date range:", "From");
    m_to = field("Ending date range", "To");
    auto *hint = new QLabel(QStringLiteral("Dates must be in one of the following formats: yy, "
                                           "yyyy, mm/yy, mm/yyyy, mm/dd/yy or mm/dd/yyyy"),
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("Message"));
    layout->addWidget(m_message);
    AddButtons(*this, *layout);
}

void DateFilterDialog::accept()
{
    const std::optional<DateRange> range =
        ParseDateRange(m_from->text().trimmed().toStdString(), m_to->text().trimmed().toStdString(),
                       CurrentYear());
    // On failure the dialog stays open and shows the message. m_range is set before
    // QDialog::accept, so range() holds the parsed range once exec returns Accepted.
    if (!range) {
        m_message->setText(QStringLiteral("Dates are not in valid formats"));
        return;
    }
    m_range = *range;
    QDialog::accept();
}

ItemFilterDialog::ItemFilterDialog(const ColumnDefinition &column, std::vector<std::string> entries,
                                   QWidget *parent)
    : QDialog(parent)
    , m_entries(std::move(entries))
{
    setWindowTitle(FilterTitle(column));
    setObjectName(QStringLiteral("ItemFilterDialog"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Select items to filter photos:"), this));
    m_list = new QListWidget(this);
    // In MultiSelection mode each click toggles a row without needing Ctrl.
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    // Shown as the user types them; matched on the stored entries.
    const std::string &format =
        column.inputFormat.empty() ? column.displayFormat : column.inputFormat;
    for (const std::string &entry : m_entries) {
        // An entry that holds a newline is split at the first one into two fields: "a\nb" is
        // formatted with "a" and "b". An entry without a newline is formatted as a single field.
        const std::size_t newline = entry.find('\n');
        const std::string_view text(entry);
        m_list->addItem(Q(
            newline == std::string::npos
                ? FormatFields(format, text, {}, false)
                : FormatFields(format, text.substr(0, newline), text.substr(newline + 1), false)));
    }
    layout->addWidget(m_list);
    m_matches = AddOptions(
        *this, *layout,
        {"Any of the items selected", "All of the items selected", "None of the items selected"});
    AddButtons(*this, *layout);
}

std::vector<std::string> ItemFilterDialog::chosen() const
{
    std::vector<std::string> chosen;
    for (int row = 0; row < m_list->count(); ++row) {
        // Row r of the widget is entry r, because the constructor added one item per entry, in
        // order.
        if (m_list->item(row)->isSelected())
            chosen.push_back(m_entries[static_cast<std::size_t>(row)]);
    }
    return chosen;
}

ItemMatch ItemFilterDialog::match() const
{
    // The checked button's place is cast straight to ItemMatch, so the order any, all, none has to
    // match the enum.
    return static_cast<ItemMatch>(m_matches->checkedId());
}

TextFilterDialog::TextFilterDialog(const ColumnDefinition *column, QWidget *parent)
    : QDialog(parent)
{
    // A null column selects the filename title, labels and options.
    setWindowTitle(column != nullptr ? FilterTitle(*column) : QStringLiteral("Filter by Filename"));
    setObjectName(column != nullptr ? QStringLiteral("TextFilterDialog")
                                    : QStringLiteral("NameFilterDialog"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(column != nullptr ? QStringLiteral("Text to find:")
                                                   : QStringLiteral("Filename text:"),
                                 this));
    m_text = new QLineEdit(this);
    layout->addWidget(m_text);
    if (column != nullptr)
        m_options =
            AddOptions(*this, *layout,
                       {"Match any of the words", "Match all of the words", "Match exact phrase"});
    else
        m_options = AddOptions(*this, *layout,
                               {"Match any filename beginning with text",
                                "Match any filename containing text",
                                "Exclude any filename containing text"});
    AddButtons(*this, *layout);
}

std::string TextFilterDialog::text() const
{
    return m_text->text().toStdString();
}

int TextFilterDialog::option() const
{
    return m_options->checkedId();
}

} // namespace vmk
