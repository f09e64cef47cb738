#pragma once

// "Print Layout Open/Save Dialog": the catalogue's layout names in a sorted list under an edit
// field; Open, Delete (at once, the dialog stays), Save and Cancel. The name is the field's text;
// choosing an entry fills it.

#include <string>

#include <QDialog>

class QComboBox;

namespace vmk {

class BlockFile;
class UserPrompt;

class LayoutDialog final : public QDialog
{
    Q_OBJECT

public:
    enum Choice {
        Cancelled,
        OpenChosen,
        SaveChosen,
    };

    LayoutDialog(BlockFile &file, UserPrompt &prompt, const std::string &current,
                 QWidget *parent = nullptr);

    Choice choice() const { return m_choice; }
    const std::string &name() const { return m_name; }

private:
    void fill(const std::string &current);
    // The list entry the field names, or empty when it names none.
    std::string chosenEntry() const;
    void open();
    void remove();
    void save();

    BlockFile &m_file;
    UserPrompt &m_prompt;
    QComboBox *m_names = nullptr;
    Choice m_choice = Cancelled;
    std::string m_name;
};

} // namespace vmk
