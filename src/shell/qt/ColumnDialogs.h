#pragma once

// The four column dialogs: text (200), date/time (201), single field selection (202) and two
// field selection (203). Each edits a ColumnForm; its OK applies FinishColumnForm, whose
// messages keep the dialog open, except the one that ends it as if cancelled.

#include "catalogue/ColumnForms.h"

#include <vector>

#include <QDialog>

class QFormLayout;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QVBoxLayout;

namespace vmk {

class UserPrompt;

class ColumnPropertiesDialog : public QDialog
{
    Q_OBJECT

public:
    // original: a template's column without identifier when adding, else the stored column;
    // columns: the catalogue's columns, to keep names and identifiers unique.
    ColumnPropertiesDialog(const ColumnDefinition &original, std::vector<ColumnDefinition> columns,
                           bool readOnly, UserPrompt &prompt, QWidget *parent = nullptr);

    ColumnDialog kind() const { return m_kind; }
    // After OK: the column to store.
    const ColumnDefinition &column() const { return m_column; }

public Q_SLOTS:
    void accept() override;

private:
    void buildText();
    void buildDateTime();
    void buildSingleSelection();
    void buildTwoField();
    ColumnForm readForm() const;

    ColumnDialog m_kind;
    ColumnDefinition m_original;
    std::vector<ColumnDefinition> m_columns;
    bool m_readOnly;
    UserPrompt &m_prompt;
    ColumnForm m_form;
    ColumnDefinition m_column;

    QVBoxLayout *m_layout = nullptr;
    QFormLayout *m_fields = nullptr; // the labelled edits; the choices follow below them
    QLineEdit *m_name = nullptr;
    QLineEdit *m_field1 = nullptr;
    QLineEdit *m_field2 = nullptr;
    QLineEdit *m_display = nullptr;
    QLineEdit *m_input = nullptr;
    QListWidget *m_formats = nullptr;
    QRadioButton *m_multiLine = nullptr;
    QRadioButton *m_multiple = nullptr;
    std::vector<QRadioButton *> m_requirements; // both, field 1, field 2, either
};

} // namespace vmk
