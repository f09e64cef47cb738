/*
 * Builds the properties dialog for one column, choosing one of four layouts from the column's type
 * through DialogFor; every layout shares the name row and then adds its own edits, format list or
 * radio groups. The form starts as FormOf(original), readForm copies back only the controls whose
 * pointers are set, and accept passes the form, the original and the other columns to
 * FinishColumnForm, whose outcome keeps the dialog open, closes it as cancelled or closes it with
 * the new column.
 */
#include "shell/qt/ColumnDialogs.h"

#include "catalogue/DateTimeFormat.h"
#include "platform/UserPrompt.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vmk {
namespace {

// The explicit length means the view needs no terminating null.
QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The maximum length stops typing beyond the limit; the object name lets the edit be found by
// name.
QLineEdit *Edit(const std::string &text, int maxLength, const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(Q(text), parent);
    edit->setMaxLength(maxLength);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// Two or more radio buttons in a group box; the first of checked is set.
std::vector<QRadioButton *> Radios(QGroupBox *box, std::initializer_list<const char *> texts,
                                   int checked)
{
    // The layout and the button group belong to the box; the group makes its radios exclusive.
    auto *layout = new QVBoxLayout(box);
    auto *group = new QButtonGroup(box);
    std::vector<QRadioButton *> radios;
    for (const char *text : texts) {
        auto *radio = new QRadioButton(QString::fromUtf8(text), box);
        group->addButton(radio);
        layout->addWidget(radio);
        radios.push_back(radio);
    }
    // checked must be a valid position in texts; nothing here tests it.
    radios[static_cast<std::size_t>(checked)]->setChecked(true);
    return radios;
}

} // namespace

ColumnPropertiesDialog::ColumnPropertiesDialog(const ColumnDefinition &original,
                                               std::vector<ColumnDefinition> columns, bool readOnly,
                                               UserPrompt &prompt, QWidget *parent)
    : QDialog(parent)
    , m_kind(DialogFor(original.type))
    , m_original(original)
    , m_columns(std::move(columns))
    , m_readOnly(readOnly)
    , m_prompt(prompt)
    , m_form(FormOf(original))
{
    m_layout = new QVBoxLayout(this);
    m_fields = new QFormLayout;
    m_layout->addLayout(m_fields);
    // Every kind begins with the column name row.
    m_name = Edit(m_form.name, kColumnNameChars, "ColumnName", this);
    m_fields->addRow(QStringLiteral("Column Name:"), m_name);
    // Each kind calls exactly one builder, which sets the dialog's object name and title.
    switch (m_kind) {
    case ColumnDialog::Text:
        buildText();
        break;
    case ColumnDialog::DateTime:
        buildDateTime();
        break;
    case ColumnDialog::SingleSelection:
        buildSingleSelection();
        break;
    case ColumnDialog::TwoField:
        buildTwoField();
        break;
    }
    // OK is connected to this class's accept, so it runs the checks below before the dialog
    // closes.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    setMinimumWidth(380);
    connect(buttons, &QDialogButtonBox::accepted, this, &ColumnPropertiesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ColumnPropertiesDialog::reject);
    m_layout->addWidget(buttons);
}

void ColumnPropertiesDialog::buildText()
{
    setObjectName(QStringLiteral("ColumnDialog200"));
    setWindowTitle(QStringLiteral("Single Line/Multi Line Column Properties"));
    m_field1 = Edit(m_form.field1, kColumnNameChars, "FieldName", this);
    m_fields->addRow(QStringLiteral("Field Name:"), m_field1);
    auto *box = new QGroupBox(QStringLiteral("Text"), this);
    // Only the second radio is kept: multiLine is read as whether it is checked, so multiLine true
    // checks position 1.
    m_multiLine = Radios(box, {"Single Line Text", "Multi Line Text"}, m_form.multiLine ? 1 : 0)[1];
    m_layout->addWidget(box);
}

void ColumnPropertiesDialog::buildDateTime()
{
    setObjectName(QStringLiteral("ColumnDialog201"));
    setWindowTitle(QStringLiteral("Date/Time Column Properties"));
    m_formats = new QListWidget(this);
    m_formats->setObjectName(QStringLiteral("DateFormats"));
    for (const OfferedDateFormat &format : OfferedDateFormats())
        m_formats->addItem(Q(format.example));
    // The row number is the stored format index, and readForm reads currentRow back.
    m_formats->setCurrentRow(static_cast<int>(m_form.dateFormat));
    m_formats->setMinimumHeight(220);
    m_fields->addRow(QStringLiteral("Date/Time Format:"), m_formats);
}

void ColumnPropertiesDialog::buildSingleSelection()
{
    setObjectName(QStringLiteral("ColumnDialog202"));
    setWindowTitle(QStringLiteral("Single Field Selection Column Properties"));
    m_field1 = Edit(m_form.field1, kColumnNameChars, "FieldName", this);
    m_fields->addRow(QStringLiteral("Field Name:"), m_field1);
    auto *box = new QGroupBox(QStringLiteral("Selection"), this);
    m_multiple =
        Radios(box, {"Single Selection", "Multiple Selections"}, m_form.multiple ? 1 : 0)[1];
    m_layout->addWidget(box);
}

void ColumnPropertiesDialog::buildTwoField()
{
    setObjectName(QStringLiteral("ColumnDialog203"));
    setWindowTitle(QStringLiteral("Two Field Selection Column Properties"));
    m_field1 = Edit(m_form.field1, kColumnNameChars, "Field1Name", this);
    m_field2 = Edit(m_form.field2, kColumnNameChars, "Field2Name", this);
    m_display = Edit(m_form.display, kTwoFieldFormatChars, "DisplayFormat", this);
    m_input = Edit(m_form.input, kTwoFieldFormatChars, "InputFormat", this);
    m_fields->addRow(QStringLiteral("Field 1 Name:"), m_field1);
    m_fields->addRow(QStringLiteral("Field 2 Name:"), m_field2);
    m_fields->addRow(QStringLiteral("Display Format:"), m_display);
    m_fields->addRow(QStringLiteral("Input Format:"), m_input);
    auto *mode = new QGroupBox(QStringLiteral("Selection"), this);
    m_multiple =
        Radios(mode, {"Single Selection", "Multiple Selections"}, m_form.multiple ? 1 : 0)[1];
    auto *require = new QGroupBox(QStringLiteral("Field Requirement"), this);
    // The lambda maps the requirement to a radio position in the order of kOrder in readForm: Both
    // 0, Field1IfField2 1, Field2IfField1 2, and Either or anything else 3.
    m_requirements =
        Radios(require,
               {"Both Fields Required", "Field 1 Required if Field 2 entered",
                "Field 2 Required if Field 1 entered", "Either or both fields may be entered"},
               static_cast<int>([&] {
                   switch (m_form.requirement) {
                   case FieldRequirement::Both:
                       return 0;
                   case FieldRequirement::Field1IfField2:
                       return 1;
                   case FieldRequirement::Field2IfField1:
                       return 2;
                   case FieldRequirement::Either:
                       break;
                   }
                   return 3;
               }()));
    // The selection and requirement groups sit side by side under the fields.
    auto *row = new QHBoxLayout;
    row->addWidget(mode);
    row->addWidget(require);
    m_layout->addLayout(row);
}

ColumnForm ColumnPropertiesDialog::readForm() const
{
    // Starting from m_form keeps the values of fields no control covers.
    ColumnForm form = m_form;
    form.name = m_name->text().toStdString();
    if (m_field1 != nullptr)
        form.field1 = m_field1->text().toStdString();
    if (m_field2 != nullptr)
        form.field2 = m_field2->text().toStdString();
    if (m_display != nullptr)
        form.display = m_display->text().toStdString();
    if (m_input != nullptr)
        form.input = m_input->text().toStdString();
    if (m_formats != nullptr)
        form.dateFormat = static_cast<std::size_t>(std::max(0, m_formats->currentRow()));
    if (m_multiLine != nullptr)
        form.multiLine = m_multiLine->isChecked();
    if (m_multiple != nullptr)
        form.multiple = m_multiple->isChecked();
    constexpr FieldRequirement kOrder[] = {FieldRequirement::Both, FieldRequirement::Field1IfField2,
                                           FieldRequirement::Field2IfField1,
                                           FieldRequirement::Either};
    // m_requirements is filled only for the two-field kind; for the others the requirement keeps
    // its loaded value.
    for (std::size_t i = 0; i < m_requirements.size(); ++i) {
        if (m_requirements[i]->isChecked())
            form.requirement = kOrder[i];
    }
    return form;
}

void ColumnPropertiesDialog::accept()
{
    // The check also gets readOnly and the other columns, so it decides with both in view.
    const FormResult result =
        FinishColumnForm(m_kind, readForm(), m_original, m_columns, m_readOnly);
    switch (result.outcome) {
    case FormResult::Stay:
        // Stay warns and leaves the dialog open for correction.
        m_prompt.tell(result.message, PromptIcon::Warning);
        return;
    case FormResult::Abort:
        m_prompt.tell(result.message, PromptIcon::Warning);
        // Abort warns and then closes as rejected, so m_column is never set.
        QDialog::reject();
        return;
    case FormResult::Accepted:
        // Only an accepted result stores the column before the dialog closes.
        m_column = result.column;
        QDialog::accept();
        return;
    }
}

} // namespace vmk
