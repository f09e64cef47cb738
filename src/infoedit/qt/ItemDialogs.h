#pragma once

// The dialogs of a selection column's items: adding one to the column's list, editing one, and
// the "Edit Selection Dialog" of the Edit menu's "Edit " entries, which renames an item in every
// photo that holds it.

#include <string>

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;

namespace vmk {

class Catalogue;
class UserPrompt;
struct ColumnDefinition;

// The two fields of an item (the second hidden for single-field columns) and the message line.
class ItemFieldsDialog : public QDialog
{
    Q_OBJECT

public:
    QString message() const;

protected:
    ItemFieldsDialog(const ColumnDefinition &column, const QString &title, const QString &message,
                     QWidget *parent);
    // Shows a refusal in the message line with a warning beep; the dialog stays.
    void refuse(const std::string &refusal);

    const ColumnDefinition &m_column;
    QLineEdit *m_field1;
    QLineEdit *m_field2;
    QLabel *m_message;
};

// "Add New " + column name: on OK the item is appended to the column's list.
class AddItemDialog final : public ItemFieldsDialog
{
    Q_OBJECT

public:
    AddItemDialog(const ColumnDefinition &column, QWidget *parent);
    void accept() override;
    // The entry appended; empty when nothing was (both fields empty, or a listed pair).
    const std::string &addedEntry() const { return m_added; }

private:
    std::string m_added;
};

// "Edit " + column name, the fields filled from entry; on OK entry() is the edited one (empty
// when both fields were emptied).
class EditItemDialog final : public ItemFieldsDialog
{
    Q_OBJECT

public:
    EditItemDialog(const ColumnDefinition &column, const std::string &entry, QWidget *parent);
    void accept() override;
    const std::string &entry() const { return m_entry; }

private:
    std::string m_entry;
};

// The column's items with "Add Item" and "Edit Item"; an edited item is renamed in every photo.
class EditSelectionDialog final : public QDialog
{
    Q_OBJECT

public:
    EditSelectionDialog(Catalogue &catalogue, const ColumnDefinition &column, UserPrompt &prompt,
                        QWidget *parent);
    QListWidget *list() const { return m_list; }
    // Photos changed by the renames so far.
    std::size_t changedPhotos() const { return m_changed; }
    void addItem();
    void editItem();

private:
    void fill();

    Catalogue &m_catalogue;
    const ColumnDefinition &m_column;
    UserPrompt &m_prompt;
    QListWidget *m_list;
    std::size_t m_changed = 0;
};

} // namespace vmk
